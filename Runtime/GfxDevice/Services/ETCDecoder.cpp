#include "Runtime/GfxDevice/Services/ETCDecoder.h"

#include <algorithm>
#include <cstdint>

namespace
{
using Block = std::uint64_t;

struct Rgba
{
    std::uint8_t r, g, b, a;
};

// 16 pixels of one block, row-major (index y * 4 + x).
using BlockPixels = Rgba[16];

constexpr int kIntensityModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                           {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kThDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

Block ReadBigEndian(const std::uint8_t* bytes)
{
    Block value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

unsigned Bits(Block block, int high, int low)
{
    return unsigned((block >> low) & ((Block(1) << (high - low + 1)) - 1));
}

std::uint8_t Clamp255(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

int Expand4(unsigned v) { return int(v * 17); }
int Expand5(unsigned v) { return int((v << 3) | (v >> 2)); }
int Expand6(unsigned v) { return int((v << 2) | (v >> 4)); }
int Expand7(unsigned v) { return int((v << 1) | (v >> 6)); }

// The 2-bit index of the pixel at (x, y): most significant bit in the upper half word, the
// pixels numbered down the columns.
unsigned PixelIndex(Block block, int x, int y)
{
    const int k = x * 4 + y;
    return (Bits(block, 16 + k, 16 + k) << 1) | Bits(block, k, k);
}

struct Colour
{
    int r, g, b;
};

Rgba Offset(Colour base, int delta)
{
    return {Clamp255(base.r + delta), Clamp255(base.g + delta), Clamp255(base.b + delta), 255};
}

constexpr Rgba kTransparent = {0, 0, 0, 0};

// Individual and differential modes: two sub-blocks with a base colour and a modifier table.
void DecodeSubBlocks(Block block, Colour first, Colour second, bool punchThrough, bool opaque,
                     BlockPixels out)
{
    const int tables[2] = {int(Bits(block, 39, 37)), int(Bits(block, 36, 34))};
    const bool flip = Bits(block, 32, 32) != 0;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const Colour base = sub ? second : first;
            const unsigned index = PixelIndex(block, x, y);
            const int small = kIntensityModifiers[tables[sub]][0];
            const int large = kIntensityModifiers[tables[sub]][1];
            Rgba& pixel = out[y * 4 + x];
            if (punchThrough && !opaque && index == 2)
            {
                pixel = kTransparent;
                continue;
            }
            int delta = 0;
            switch (index)
            {
            case 0: delta = (punchThrough && !opaque) ? 0 : small; break;
            case 1: delta = large; break;
            case 2: delta = -small; break;
            default: delta = -large; break;
            }
            pixel = Offset(base, delta);
        }
    }
}

void DecodePaintColours(Block block, const Rgba paint[4], bool punchThrough, bool opaque,
                        BlockPixels out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const unsigned index = PixelIndex(block, x, y);
            out[y * 4 + x] = (punchThrough && !opaque && index == 2) ? kTransparent : paint[index];
        }
}

void DecodeTMode(Block block, bool punchThrough, bool opaque, BlockPixels out)
{
    const Colour c1 = {Expand4((Bits(block, 60, 59) << 2) | Bits(block, 57, 56)),
                       Expand4(Bits(block, 55, 52)), Expand4(Bits(block, 51, 48))};
    const Colour c2 = {Expand4(Bits(block, 47, 44)), Expand4(Bits(block, 43, 40)),
                       Expand4(Bits(block, 39, 36))};
    const int d = kThDistances[(Bits(block, 35, 34) << 1) | Bits(block, 32, 32)];
    const Rgba paint[4] = {Offset(c1, 0), Offset(c2, d), Offset(c2, 0), Offset(c2, -d)};
    DecodePaintColours(block, paint, punchThrough, opaque, out);
}

void DecodeHMode(Block block, bool punchThrough, bool opaque, BlockPixels out)
{
    const unsigned r1 = Bits(block, 62, 59);
    const unsigned g1 = (Bits(block, 58, 56) << 1) | Bits(block, 52, 52);
    const unsigned b1 = (Bits(block, 51, 51) << 3) | Bits(block, 49, 47);
    const unsigned r2 = Bits(block, 46, 43);
    const unsigned g2 = Bits(block, 42, 39);
    const unsigned b2 = Bits(block, 38, 35);
    const unsigned order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kThDistances[(Bits(block, 34, 34) << 2) | (Bits(block, 32, 32) << 1) | order];
    const Colour c1 = {Expand4(r1), Expand4(g1), Expand4(b1)};
    const Colour c2 = {Expand4(r2), Expand4(g2), Expand4(b2)};
    const Rgba paint[4] = {Offset(c1, d), Offset(c1, -d), Offset(c2, d), Offset(c2, -d)};
    DecodePaintColours(block, paint, punchThrough, opaque, out);
}

void DecodePlanar(Block block, BlockPixels out)
{
    const Colour o = {Expand6(Bits(block, 62, 57)),
                      Expand7((Bits(block, 56, 56) << 6) | Bits(block, 54, 49)),
                      Expand6((Bits(block, 48, 48) << 5) | (Bits(block, 44, 43) << 3) |
                              Bits(block, 41, 39))};
    const Colour h = {Expand6((Bits(block, 38, 34) << 1) | Bits(block, 32, 32)),
                      Expand7(Bits(block, 31, 25)), Expand6(Bits(block, 24, 19))};
    const Colour v = {Expand6(Bits(block, 18, 13)), Expand7(Bits(block, 12, 6)),
                      Expand6(Bits(block, 5, 0))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            auto channel = [&](int oc, int hc, int vc) {
                return Clamp255((x * (hc - oc) + y * (vc - oc) + 4 * oc + 2) >> 2);
            };
            out[y * 4 + x] = {channel(o.r, h.r, v.r), channel(o.g, h.g, v.g),
                              channel(o.b, h.b, v.b), 255};
        }
}

// One ETC2 colour block. With punch-through alpha the differential bit is the opaque bit and
// the individual mode does not exist.
void DecodeColourBlock(Block block, bool punchThrough, BlockPixels out)
{
    const bool differential = Bits(block, 33, 33) != 0;
    if (!punchThrough && !differential)
    {
        const Colour first = {Expand4(Bits(block, 63, 60)), Expand4(Bits(block, 55, 52)),
                              Expand4(Bits(block, 47, 44))};
        const Colour second = {Expand4(Bits(block, 59, 56)), Expand4(Bits(block, 51, 48)),
                               Expand4(Bits(block, 43, 40))};
        DecodeSubBlocks(block, first, second, false, true, out);
        return;
    }
    const bool opaque = !punchThrough || differential;
    auto signed3 = [](unsigned v) { return int(v ^ 4u) - 4; };
    const int r = int(Bits(block, 63, 59)), dr = signed3(Bits(block, 58, 56));
    const int g = int(Bits(block, 55, 51)), dg = signed3(Bits(block, 50, 48));
    const int b = int(Bits(block, 47, 43)), db = signed3(Bits(block, 42, 40));
    if (r + dr < 0 || r + dr > 31)
        DecodeTMode(block, punchThrough, opaque, out);
    else if (g + dg < 0 || g + dg > 31)
        DecodeHMode(block, punchThrough, opaque, out);
    else if (b + db < 0 || b + db > 31)
        DecodePlanar(block, out);
    else
    {
        const Colour first = {Expand5(unsigned(r)), Expand5(unsigned(g)), Expand5(unsigned(b))};
        const Colour second = {Expand5(unsigned(r + dr)), Expand5(unsigned(g + dg)),
                               Expand5(unsigned(b + db))};
        DecodeSubBlocks(block, first, second, punchThrough, opaque, out);
    }
}

void DecodeEacAlpha(Block block, BlockPixels out)
{
    const int base = int(Bits(block, 63, 56));
    const int multiplier = int(Bits(block, 55, 52));
    const int* modifiers = kEacModifiers[Bits(block, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int k = x * 4 + y;
            const unsigned index = Bits(block, 47 - 3 * k, 45 - 3 * k);
            out[y * 4 + x].a = Clamp255(base + modifiers[index] * multiplier);
        }
}

enum class EtcKind
{
    Rgb,
    RgbA1,
    Rgba8
};

void DecodeImage(EtcKind kind, void* destination, const void* blocks, int width, int height,
                 int destinationWidth, int destinationHeight)
{
    if (destination == nullptr || blocks == nullptr || width <= 0 || height <= 0 ||
        destinationWidth <= 0 || destinationHeight <= 0)
        return;
    const int blockBytes = kind == EtcKind::Rgba8 ? 16 : 8;
    const int columns = (width + 3) / 4;
    const int rows = (height + 3) / 4;
    const auto* source = static_cast<const std::uint8_t*>(blocks);
    auto* target = static_cast<std::uint8_t*>(destination);
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            const std::uint8_t* bytes =
                source + (std::int64_t(row) * columns + column) * blockBytes;
            BlockPixels pixels;
            if (kind == EtcKind::Rgba8)
            {
                DecodeColourBlock(ReadBigEndian(bytes + 8), false, pixels);
                DecodeEacAlpha(ReadBigEndian(bytes), pixels);
            }
            else
                DecodeColourBlock(ReadBigEndian(bytes), kind == EtcKind::RgbA1, pixels);
            const int x0 = column * 4, y0 = row * 4;
            const int w = std::min(4, destinationWidth - x0);
            const int h = std::min(4, destinationHeight - y0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    std::uint8_t* pixel =
                        target + (std::int64_t(y0 + y) * destinationWidth + x0 + x) * 4;
                    const Rgba& value = pixels[y * 4 + x];
                    pixel[0] = value.r;
                    pixel[1] = value.g;
                    pixel[2] = value.b;
                    pixel[3] = value.a;
                }
        }
    }
}
} // namespace

void DecodeETC2RGB(void* destination, const void* blocks, int width, int height,
                   int destinationWidth, int destinationHeight)
{
    DecodeImage(EtcKind::Rgb, destination, blocks, width, height, destinationWidth,
                destinationHeight);
}

void DecodeETC2RGBA1(void* destination, const void* blocks, int width, int height,
                     int destinationWidth, int destinationHeight)
{
    DecodeImage(EtcKind::RgbA1, destination, blocks, width, height, destinationWidth,
                destinationHeight);
}

void DecodeETC2RGBA8(void* destination, const void* blocks, int width, int height,
                     int destinationWidth, int destinationHeight)
{
    DecodeImage(EtcKind::Rgba8, destination, blocks, width, height, destinationWidth,
                destinationHeight);
}
