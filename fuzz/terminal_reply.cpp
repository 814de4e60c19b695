// The terminal's answers: a count reply and the blocks of a dump, as they come off the line.
#include "fuzzcheck.h"
#include "terminals/protocol.h"

using namespace zlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzInput(data, size);

    if (const std::optional<int> count = terminal::parseCount(bytes)) {
        FUZZ_REQUIRE(*count >= 0);
        const int blocks = terminal::blocksToRead(*count);
        FUZZ_REQUIRE(blocks >= 0 && blocks <= terminal::kMaxBlocks);
    }

    // Blocks are taken as the reader takes them: ten bytes at a time, a short one at the end.
    DumpDecoder decoder(20);
    for (qsizetype at = 0; at < bytes.size(); at += terminal::kBlockSize) {
        const std::optional<SwipeRecord> swipe = decoder.take(bytes.mid(at, terminal::kBlockSize));
        if (!swipe)
            continue;
        FUZZ_REQUIRE(swipe->swipeDate.isValid() && swipe->swipeTime.isValid());
        FUZZ_REQUIRE(swipe->swipeDate.date() == swipe->swipeTime.date());
        FUZZ_REQUIRE(swipe->cardNumber.size() == 6 && swipe->terminalNumber.size() == 2);
    }
    return 0;
}
