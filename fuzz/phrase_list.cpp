// A phrase list file: any bytes, loaded and saved back unchanged.
#include "comments/phraselist.h"
#include "fuzzcheck.h"

using namespace zlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PhraseList list = PhraseList::parse(fuzzInput(data, size));

    // Saving what was loaded gives a file that loads as the same entries, and saving that again
    // writes the very same bytes: untouched lines never change, valid GBK or not.
    const QByteArray saved = list.encode(list.entries());
    const PhraseList reloaded = PhraseList::parse(saved);
    FUZZ_REQUIRE(reloaded.entries() == list.entries());
    FUZZ_REQUIRE(reloaded.encode(reloaded.entries()) == saved);
    return 0;
}
