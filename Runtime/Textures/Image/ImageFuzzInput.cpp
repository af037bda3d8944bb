#include "Runtime/Textures/Image/ImageFuzzInput.h"

#include "Runtime/Textures/Image/ImageDecoder.h"

#include <vector>

namespace
{
constexpr std::uint32_t kLargestSide = 4096;

bool RunDecoder(ImageDecoder& decoder, const std::uint8_t* data, std::size_t size, TextureFormat format)
{
    decoder.UseMemory(data, size);
    decoder.ReadHeader();
    if (decoder.failed)
        return decoder.width == 0 && decoder.height == 0;
    if (decoder.width == 0 || decoder.height == 0 || decoder.width > kLargestSide ||
        decoder.height > kLargestSide)
        return true;
    const int bytes = format == kTexFormatRGB24 ? 3 : 4;
    const std::size_t rowBytes = std::size_t(decoder.width) * bytes;
    std::vector<std::uint8_t> pixels(rowBytes * decoder.height);
    decoder.Decode(pixels.data(), rowBytes, true, format);
    return !decoder.failed || (decoder.width == 0 && decoder.height == 0);
}
} // namespace

bool DecodeImageFuzzInput(const std::uint8_t* data, std::size_t size)
{
    PngDecoder png;
    JpegDecoder jpeg;
    return RunDecoder(png, data, size, kTexFormatARGB32) && RunDecoder(jpeg, data, size, kTexFormatRGB24);
}
