#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using Rgba = std::array<std::uint8_t, 4>;

// A constant-colour (void-extent) LDR block: every texel is the colour, given as 8-bit values
// repeated into the block's 16-bit channels.
std::array<std::uint8_t, 16> ConstantBlock(Rgba colour)
{
    std::array<std::uint8_t, 16> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int c = 0; c < 4; ++c)
        block[8 + c * 2] = block[9 + c * 2] = colour[std::size_t(c)];
    return block;
}
} // namespace

// Images of two blocks side by side, one colour each, at the smallest and the largest block
// size: every texel takes its block's colour, and the image is clipped to the destination.
TEST(ASTCDecoder, TexelsTakeTheColourOfTheirBlock)
{
    struct Case
    {
        TextureFormat format;
        int side;
        int width, height;
    };
    const Rgba left = {255, 0, 128, 255};
    const Rgba right = {0, 64, 255, 32};
    for (Case c : {Case{48, 4, 8, 4}, Case{53, 12, 13, 5}, Case{57, 8, 9, 3}})
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        std::vector<std::uint8_t> blocks;
        for (const Rgba& colour : {left, right})
        {
            const auto block = ConstantBlock(colour);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
        // One column more than the image, so that clipping shows.
        const int destinationWidth = c.width + 1;
        std::vector<std::uint8_t> pixels(std::size_t(destinationWidth) * c.height * 4, 7);
        ASSERT_TRUE(DecompressTextureImage(c.format, 4, c.width, c.height, blocks.data(),
                                           destinationWidth, c.height, pixels.data()));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < destinationWidth; ++x)
            {
                const auto at = pixels.begin() + (y * destinationWidth + x) * 4;
                const Rgba texel = {at[0], at[1], at[2], at[3]};
                const Rgba expected = x == c.width ? Rgba{7, 7, 7, 7} : x < c.side ? left : right;
                ASSERT_EQ(texel, expected) << "texel " << x << ", " << y;
            }
    }
}

TEST(ASTCDecoder, FormatsWithoutADecoderAnswerFalseAndLeaveTheImage)
{
    std::vector<std::uint8_t> blocks(64, 0xAB);
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 7);
    EXPECT_FALSE(DecompressTextureImage(35, 4, 8, 8, blocks.data(), 8, 8, pixels.data()));
    EXPECT_FALSE(DecompressTextureImage(24, 17, 8, 8, blocks.data(), 8, 8, pixels.data()));
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(pixels.size(), 7));
}
