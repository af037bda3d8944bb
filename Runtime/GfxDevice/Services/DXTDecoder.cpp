#include "Runtime/GfxDevice/Services/DXTDecoder.h"

#include <cstdint>
#include <cstring>

namespace
{
struct Rgba
{
    std::uint8_t r, g, b, a;
};

Rgba Expand565(std::uint16_t c)
{
    const std::uint8_t r = std::uint8_t((c >> 11) & 31), g = std::uint8_t((c >> 5) & 63),
                       b = std::uint8_t(c & 31);
    return {std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 2) | (g >> 4)),
            std::uint8_t((b << 3) | (b >> 2)), 255};
}

std::uint8_t Mix(int a, int b, int wa, int wb, int sum)
{
    return std::uint8_t((a * wa + b * wb) / sum);
}

// The 16 colours of a colour block; `threeColour` allows DXT1's transparent mode.
void DecodeColourBlock(const std::uint8_t* block, bool threeColour, Rgba out[16])
{
    const std::uint16_t c0 = std::uint16_t(block[0] | (block[1] << 8));
    const std::uint16_t c1 = std::uint16_t(block[2] | (block[3] << 8));
    Rgba palette[4] = {Expand565(c0), Expand565(c1), {}, {}};
    const Rgba& p0 = palette[0];
    const Rgba& p1 = palette[1];
    if (c0 > c1 || !threeColour)
    {
        palette[2] = {Mix(p0.r, p1.r, 2, 1, 3), Mix(p0.g, p1.g, 2, 1, 3), Mix(p0.b, p1.b, 2, 1, 3), 255};
        palette[3] = {Mix(p0.r, p1.r, 1, 2, 3), Mix(p0.g, p1.g, 1, 2, 3), Mix(p0.b, p1.b, 1, 2, 3), 255};
    }
    else
    {
        palette[2] = {Mix(p0.r, p1.r, 1, 1, 2), Mix(p0.g, p1.g, 1, 1, 2), Mix(p0.b, p1.b, 1, 1, 2), 255};
        palette[3] = {0, 0, 0, 0};
    }
    std::uint32_t indices;
    std::memcpy(&indices, block + 4, 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

void ExplicitAlpha(const std::uint8_t* block, Rgba pixels[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        pixels[i].a = std::uint8_t(nibble * 17);
    }
}

void InterpolatedAlpha(const std::uint8_t* block, Rgba pixels[16])
{
    const int a0 = block[0], a1 = block[1];
    std::uint8_t palette[8] = {std::uint8_t(a0), std::uint8_t(a1)};
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = std::uint8_t(((7 - i) * a0 + i * a1) / 7);
    else
    {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = std::uint8_t(((5 - i) * a0 + i * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        pixels[i].a = palette[(bits >> (3 * i)) & 7];
}

template <int BlockBytes, class Alpha>
void Decode(void* destination, const void* blocks, int width, int height, int destinationWidth,
            int destinationHeight, bool threeColour, Alpha alpha)
{
    const auto* source = static_cast<const std::uint8_t*>(blocks);
    auto* out = static_cast<std::uint8_t*>(destination);
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const std::uint8_t* block = source + (std::size_t(by) * blocksX + bx) * BlockBytes;
            Rgba pixels[16];
            DecodeColourBlock(block + BlockBytes - 8, threeColour, pixels);
            alpha(block, pixels);
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + (i & 3);
                const int y = by * 4 + (i >> 2);
                if (x >= destinationWidth || y >= destinationHeight)
                    continue;
                std::memcpy(out + (std::size_t(y) * destinationWidth + x) * 4, &pixels[i], 4);
            }
        }
}
} // namespace

void DecodeDXT1(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight)
{
    Decode<8>(destination, blocks, width, height, destinationWidth, destinationHeight, true,
              [](const std::uint8_t*, Rgba*) {});
}

void DecodeDXT3(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight)
{
    Decode<16>(destination, blocks, width, height, destinationWidth, destinationHeight, false,
               ExplicitAlpha);
}

void DecodeDXT5(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight)
{
    Decode<16>(destination, blocks, width, height, destinationWidth, destinationHeight, false,
               InterpolatedAlpha);
}
