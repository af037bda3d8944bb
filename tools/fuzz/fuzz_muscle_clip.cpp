// Fuzzes the stream reads of a clip's muscle constant (with its streamed, dense and constant
// curves, sampled after the read) and of compressed rotation curves (decompressed and evaluated
// after the read), in both byte orders; the input layout is described in MuscleClipFuzzInput.h.
// The seed corpus is tests/data/fuzz/muscle_clip.
#include "Runtime/Animation/MuscleClipFuzzInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadMuscleClipFuzzInput(data, size);
    return 0;
}
