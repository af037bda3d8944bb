// Feeds arbitrary bytes to the ETC2 and EAC decoders (the first five bytes choose the format and
// the sizes) and aborts when one writes past its destination (GfxFuzzInputs.h). The seed corpus
// is tests/data/fuzz/etc_decoder.
#include "Runtime/GfxDevice/Services/GfxFuzzInputs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!DecodeEtcFuzzInput(data, size))
        std::abort();
    return 0;
}
