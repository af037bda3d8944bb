// Feeds arbitrary bytes to the PNG and JPEG decoders of the image layer and aborts when a
// decoder breaks its promises (ImageFuzzInput.h). The seed corpus is
// tests/data/fuzz/image_decoder.
#include "Runtime/Textures/Image/ImageFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!DecodeImageFuzzInput(data, size))
        std::abort();
    return 0;
}
