// A saved prepared report (*.zrp): a file a user may be sent, so any bytes at all.
#include "fuzzcheck.h"
#include "reports/preparedreport.h"

using namespace zlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<PreparedReport> report = PreparedReport::fromJson(fuzzInput(data, size));
    if (!report)
        return 0;
    // A report that loads is one the program could have written: saved, it loads again as the
    // same report.
    const QByteArray saved = report->toJson();
    const std::optional<PreparedReport> again = PreparedReport::fromJson(saved);
    FUZZ_REQUIRE(again);
    FUZZ_REQUIRE(again->toJson() == saved);
    return 0;
}
