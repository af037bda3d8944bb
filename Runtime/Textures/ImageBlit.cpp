#include "Runtime/GfxDevice/Services/FloatImageConversion.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// One channel of an integer pixel word: bits and shift; 0 bits for a missing channel.
struct Channel
{
    int bits = 0;
    int shift = 0;
};

// Alpha, red, green, blue of the integer formats the blitter knows.
struct IntegerLayout
{
    TextureFormat format;
    int bytes;
    Channel a, r, g, b;
};

constexpr IntegerLayout kLayouts[] = {
    {kTexFormatAlpha8, 1, {8, 0}, {}, {}, {}},
    {kTexFormatR8, 1, {}, {8, 0}, {}, {}},
    {kTexFormatRG16, 2, {}, {8, 0}, {8, 8}, {}},
    {kTexFormatRGB565, 2, {}, {5, 11}, {6, 5}, {5, 0}},
    {kTexFormatRGBA4444, 2, {4, 0}, {4, 12}, {4, 8}, {4, 4}},
    {kTexFormatARGB4444, 2, {4, 12}, {4, 8}, {4, 4}, {4, 0}},
    {kTexFormatRGB24, 3, {}, {8, 0}, {8, 8}, {8, 16}},
    {kTexFormatBGR24, 3, {}, {8, 16}, {8, 8}, {8, 0}},
    {kTexFormatRGBA32, 4, {8, 24}, {8, 0}, {8, 8}, {8, 16}},
    {kTexFormatARGB32, 4, {8, 0}, {8, 8}, {8, 16}, {8, 24}},
    {kTexFormatBGRA32, 4, {8, 24}, {8, 16}, {8, 8}, {8, 0}},
};

const IntegerLayout* FindLayout(TextureFormat format)
{
    for (const IntegerLayout& layout : kLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

std::uint32_t ReadWord(const std::uint8_t* p, int bytes)
{
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= std::uint32_t(p[i]) << (8 * i);
    return word;
}

void WriteWord(std::uint8_t* p, int bytes, std::uint32_t word)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = std::uint8_t(word >> (8 * i));
}

// Widens a channel to 8 bits by replicating its top bits; a missing channel reads as `absent`.
std::uint8_t Widen(std::uint32_t word, Channel c, std::uint8_t absent)
{
    if (c.bits == 0)
        return absent;
    const std::uint32_t v = (word >> c.shift) & ((1u << c.bits) - 1u);
    switch (c.bits)
    {
    case 4: return std::uint8_t(v * 17);
    case 5: return std::uint8_t((v << 3) | (v >> 2));
    case 6: return std::uint8_t((v << 2) | (v >> 4));
    default: return std::uint8_t(v);
    }
}

std::uint32_t Narrow(std::uint8_t value, Channel c)
{
    if (c.bits == 0)
        return 0;
    return (std::uint32_t(value) >> (8 - c.bits)) << c.shift;
}

void ConvertIntegerRow(const IntegerLayout& from, const IntegerLayout& to, const std::uint8_t* in,
                       std::uint8_t* out, int count)
{
    // Alpha8 reads as black with its alpha; formats without alpha read as opaque.
    const std::uint8_t absentColour = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t word = ReadWord(in + i * from.bytes, from.bytes);
        const std::uint8_t a = Widen(word, from.a, 255);
        const std::uint8_t r = Widen(word, from.r, absentColour);
        const std::uint8_t g = Widen(word, from.g, absentColour);
        const std::uint8_t b = Widen(word, from.b, absentColour);
        WriteWord(out + i * to.bytes, to.bytes,
                  Narrow(a, to.a) | Narrow(r, to.r) | Narrow(g, to.g) | Narrow(b, to.b));
    }
}

bool IsFloatLike(TextureFormat format)
{
    return IsFloatTextureFormat(format) || IsHalfTextureFormat(format);
}

ImageView Cropped(const ImageView& image, int width, int height)
{
    ImageView view;
    view.Init(width, height, image.rowBytes, image.format, image.pixels);
    return view;
}
} // namespace

void ImageView::BlitFrom(const ImageView& source) const
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;
    const int width = std::min(this->width, source.width);
    const int height = std::min(this->height, source.height);
    if (width <= 0 || height <= 0)
        return;
    if (format == source.format && TextureFormatBytesPerPixel(format) > 0)
    {
        const std::size_t rowBytes = std::size_t(width) * TextureFormatBytesPerPixel(format);
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + std::size_t(y) * this->rowBytes,
                        source.pixels + std::size_t(y) * source.rowBytes, rowBytes);
        return;
    }
    if (IsFloatLike(format) || IsFloatLike(source.format))
    {
        BlitFloatImage(Cropped(source, width, height), Cropped(*this, width, height), 0);
        return;
    }
    const IntegerLayout* from = FindLayout(source.format);
    const IntegerLayout* to = FindLayout(format);
    if (from == nullptr || to == nullptr)
        return;
    for (int y = 0; y < height; ++y)
        ConvertIntegerRow(*from, *to, source.pixels + std::size_t(y) * source.rowBytes,
                          pixels + std::size_t(y) * this->rowBytes, width);
}
