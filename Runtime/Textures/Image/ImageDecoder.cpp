#include "Runtime/Textures/Image/ImageDecoder.h"

#include <algorithm>
#include <cstring>

std::size_t MemoryReadSource::Read(void* source, void* buffer, std::size_t count)
{
    auto* memory = static_cast<MemoryReadSource*>(source);
    const std::size_t n = std::min(count, memory->remaining);
    if (n > 0)
        std::memcpy(buffer, memory->data, n);
    memory->data += n;
    memory->remaining -= n;
    return n;
}

void ImageDecoder::Open(void* context, ImageReadFunction read)
{
    readContext = context;
    readFunction = read;
    ReadHeader();
}

void ImageDecoder::UseMemory(const void* data, std::size_t size)
{
    memory.data = static_cast<const std::uint8_t*>(data);
    memory.remaining = data != nullptr ? size : 0;
    readContext = &memory;
    readFunction = &MemoryReadSource::Read;
}

void ImageDecoder::Fail()
{
    failed = true;
    width = 0;
    height = 0;
}

const std::uint8_t* GetPlaceholderImagePixels()
{
    // Top row first; X is red, . is white.
    static constexpr const char* kPicture[kPlaceholderImageSide] = {
        "..XXXX..", ".XX..XX.", ".XX..XX.", "....XX..", "...XX...", "........", "...XX...", "...XX..."};
    static const auto pixels = [] {
        struct Pixels
        {
            std::uint8_t bytes[kPlaceholderImageSide * kPlaceholderImageSide * 3];
        } p{};
        for (int row = 0; row < kPlaceholderImageSide; ++row)
            for (int x = 0; x < kPlaceholderImageSide; ++x)
            {
                std::uint8_t* out = p.bytes + ((kPlaceholderImageSide - 1 - row) * kPlaceholderImageSide + x) * 3;
                const bool red = kPicture[row][x] == 'X';
                out[0] = 255;
                out[1] = red ? 0 : 255;
                out[2] = red ? 0 : 255;
            }
        return p;
    }();
    return pixels.bytes;
}
