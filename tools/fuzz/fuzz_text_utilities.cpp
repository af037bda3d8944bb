// Feeds arbitrary bytes to the core's parsers of the splitting, trimming, URL-scheme and comparison
// utilities and aborts when one breaks its promises (TextParserFuzzInputs.h). The seed corpus is
// tests/data/fuzz/text_utilities.
#include "Runtime/Core/Utilities/TextParserFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReadTextUtilitiesFuzzInput(data, size))
        std::abort();
    return 0;
}
