// The settings file: any bytes at all, read and then changed key by key.
#include "fuzzcheck.h"
#include "store/inifile.h"

using namespace zlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IniText settings(fuzzInput(data, size));
    settings.read(QStringLiteral("user"), QStringLiteral("dbpath"), {});

    // What is written reads back, after the file was written and read again too, and keys
    // beside it keep their values.
    const QString path = QStringLiteral("D:\\幼儿园\\data\\");
    settings.write(QStringLiteral("onclose"), QStringLiteral("option"), QStringLiteral("backup"));
    FUZZ_REQUIRE(settings.read(QStringLiteral("onclose"), QStringLiteral("option"), {}) ==
                 QStringLiteral("backup"));
    IniText reread(settings.bytes());
    reread.write(QStringLiteral("user"), QStringLiteral("dbpath"), path);
    const IniText last(reread.bytes());
    FUZZ_REQUIRE(last.read(QStringLiteral("user"), QStringLiteral("dbpath"), {}) == path);
    FUZZ_REQUIRE(last.read(QStringLiteral("onclose"), QStringLiteral("option"), {}) ==
                 QStringLiteral("backup"));
    return 0;
}
