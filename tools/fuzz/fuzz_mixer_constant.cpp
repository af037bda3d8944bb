// Feeds arbitrary bytes to the stored read of the audio mixer's constant, in both byte orders;
// a valid constant is run through the snapshot evaluation, and its rewrite must be stable. The
// layout is described in Runtime/Audio/mixer/AudioMixerFuzzInput.h. The seed corpus is
// tests/data/fuzz/mixer_constant.
#include "Runtime/Audio/mixer/AudioMixerFuzzInput.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture capture;
    if (ReadMixerConstantFuzzInput(data, size) == kMixerFuzzRewriteDiffers)
        std::abort();
    return 0;
}
