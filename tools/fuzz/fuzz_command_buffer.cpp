// Feeds arbitrary bytes as a rendering command buffer's stream to its execution on the null
// device and aborts when it breaks its promises (GfxFuzzInputs.h). The seed corpus is
// tests/data/fuzz/command_buffer.
#include "Runtime/GfxDevice/Services/GfxFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ExecuteCommandBufferFuzzInput(data, size))
        std::abort();
    return 0;
}
