// Feeds arbitrary bytes to the core's parsers of HTML colour texts (ParseHtmlColor) and aborts when
// one breaks its promises (TextParserFuzzInputs.h). The seed corpus is tests/data/fuzz/html_color.
#include "Runtime/Core/Utilities/TextParserFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReadHtmlColorFuzzInput(data, size))
        std::abort();
    return 0;
}
