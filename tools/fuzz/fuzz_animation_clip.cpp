// Fuzzes the stored reads of an animation clip, through the stream reader in both byte orders
// and guided by the clip's type tree; the clip read is sampled, cut and written again. The
// input layout is described in AnimationClipFuzzInput.h. The seed corpus is
// tests/data/fuzz/animation_clip.
#include "Runtime/Animation/AnimationClipFuzzInput.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture capture;
    ReadAnimationClipFuzzInput(data, size);
    return 0;
}
