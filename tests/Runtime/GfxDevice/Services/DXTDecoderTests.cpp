#include "Runtime/GfxDevice/Services/DXTDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using Pixel = std::array<std::uint8_t, 4>;

Pixel At(const std::vector<std::uint8_t>& pixels, int index)
{
    return {pixels[index * 4], pixels[index * 4 + 1], pixels[index * 4 + 2], pixels[index * 4 + 3]};
}

// Red and blue end points; pixels 0-3 use indices 0, 1, 2 and 3, the rest index 0.
constexpr std::array<std::uint8_t, 8> kRedBlue = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
// The same end points swapped: DXT1's three-colour mode with transparent black at index 3.
constexpr std::array<std::uint8_t, 8> kBlueRed = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
} // namespace

TEST(DXTDecoder, ColourBlocksInterpolateTheirEndPoints)
{
    std::vector<std::uint8_t> pixels(16 * 4);
    DecodeDXT1(pixels.data(), kRedBlue.data(), 4, 4, 4, 4);
    EXPECT_EQ(At(pixels, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(pixels, 2), (Pixel{170, 0, 85, 255}));
    EXPECT_EQ(At(pixels, 3), (Pixel{85, 0, 170, 255}));
    EXPECT_EQ(At(pixels, 15), (Pixel{255, 0, 0, 255}));

    DecodeDXT1(pixels.data(), kBlueRed.data(), 4, 4, 4, 4);
    EXPECT_EQ(At(pixels, 2), (Pixel{127, 0, 127, 255}));
    EXPECT_EQ(At(pixels, 3), (Pixel{0, 0, 0, 0}));
}

TEST(DXTDecoder, AlphaBlocksComeBeforeTheColourBlock)
{
    std::vector<std::uint8_t> block(16, 0);
    block[0] = 0x08; // pixel 0: alpha 8 of 15
    std::copy(kRedBlue.begin(), kRedBlue.end(), block.begin() + 8);
    std::vector<std::uint8_t> pixels(16 * 4);
    DecodeDXT3(pixels.data(), block.data(), 4, 4, 4, 4);
    EXPECT_EQ(At(pixels, 0), (Pixel{255, 0, 0, 136}));
    EXPECT_EQ(At(pixels, 1)[3], 0);

    std::vector<std::uint8_t> interpolated(16, 0);
    interpolated[0] = 255;
    interpolated[1] = 0;
    interpolated[2] = 0x07; // pixel 0 takes index 7
    std::copy(kRedBlue.begin(), kRedBlue.end(), interpolated.begin() + 8);
    DecodeDXT5(pixels.data(), interpolated.data(), 4, 4, 4, 4);
    EXPECT_EQ(At(pixels, 0)[3], 36);
    EXPECT_EQ(At(pixels, 1)[3], 255);
}

TEST(DXTDecoder, BlocksAreClippedToTheDestination)
{
    std::vector<std::uint8_t> pixels(2 * 2 * 4 + 4, 0xAB);
    DecodeDXT1(pixels.data(), kRedBlue.data(), 2, 2, 2, 2);
    EXPECT_EQ(At(pixels, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 2), (Pixel{255, 0, 0, 255})); // row 1 of the block
    EXPECT_EQ(At(pixels, 4), (Pixel{0xAB, 0xAB, 0xAB, 0xAB}));
}
