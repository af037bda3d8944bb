// Feeds arbitrary bytes to the parser of a response's header text and aborts when the parsed
// headers do not write and parse back to themselves (ResponseHeadersFuzzInput.h). The seed
// corpus is tests/data/fuzz/response_headers.
#include "Runtime/Web/ResponseHeadersFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ParseResponseHeadersFuzzInput(data, size))
        std::abort();
    return 0;
}
