// Feeds arbitrary bytes to the compiled sub-program blob parser and aborts when it reads past
// the input or keeps a result that disagrees with the blob (ShaderFuzzInputs.h). The seed
// corpus is tests/data/fuzz/sub_program_blob.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Shaders/ShaderFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture capture;
    if (ParseSubProgramBlobFuzzInput(data, size) == ShaderFuzzResult::kBroken)
        std::abort();
    return 0;
}
