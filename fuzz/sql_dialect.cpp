// The statement translator: statements are the program's own, but the texts spliced into a few
// of them come from users, so any text at all.
#include "fuzzcheck.h"
#include "store/sqldialect.h"

using namespace zlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzInput(data, size));
    translateSql(text);
    translateSql(text, Engine::PostgreSql);

    const QString date = normaliseDateConstant(text);
    FUZZ_REQUIRE(date.isEmpty() || date.size() == 19);

    const QString pattern = likeContaining(text);
    FUZZ_REQUIRE(pattern.startsWith(u'%') && pattern.endsWith(u'%') && pattern.size() >= 2);
    return 0;
}
