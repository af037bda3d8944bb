// Feeds arbitrary bytes to the cloud REST client's response reader and aborts when a broken
// promise of RestResponseFuzzInput.h shows. The seed corpus is tests/data/fuzz/rest_response.
#include "Runtime/Web/Cloud/RestResponseFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ParseRestResponseFuzzInput(data, size))
        std::abort();
    return 0;
}
