#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"

#include "Runtime/Textures/ImageView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
TEST(TextureFormatSizes, OneImageOfEachFormatGroup)
{
    const struct
    {
        int width, height, format;
        std::int64_t bytes;
    } cases[] = {
        {1, 1, 10, 8},       {5, 5, 10, 32},     {4, 4, 12, 16},    {8, 4, 36, 32},
        {1, 1, 30, 32},      {32, 8, 31, 64},    {1, 1, 32, 32},    {16, 16, 33, 128},
        {1, 1, 34, 8},       {8, 8, 45, 32},     {1, 1, 47, 16},    {8, 8, 61, 64},
        {5, 5, 48, 64},      {5, 5, 49, 16},     {6, 7, 50, 32},    {9, 8, 57, 32},
        {10, 11, 52, 32},    {13, 12, 59, 32},   {3, 2, 21, 12},    {3, 2, 4, 24},
        {7, 3, 3, 63},       {2, 2, 20, 64},     {0, 4, 4, 0},      {4, -1, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureFormatCompressedSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormatSizes, MipLevelsReachOnePixel)
{
    EXPECT_EQ(TextureFormatMipLevels(256, 1, 1), 9);
    EXPECT_EQ(TextureFormatMipLevels(257, 3, 1), 9);
    EXPECT_EQ(TextureFormatMipLevels(1, 1, 1), 1);
    EXPECT_EQ(TextureFormatMipLevels(1, 1, 64), 7);
    EXPECT_EQ(TextureFormatMipLevels(0, 0, 0), 1);
}

TEST(TextureFormatSizes, MipChainsAddEveryLevel)
{
    EXPECT_EQ(TextureFormatImageSizeAllMips(4, 4, 4), 64 + 16 + 4);
    // DXT1 levels of 8x2, 4x1, 2x1, 1x1 each take at least one block.
    EXPECT_EQ(TextureFormatImageSizeAllMips(8, 2, 10), 16 + 8 + 8 + 8);
    EXPECT_EQ(TextureFormatImageSizeMips(16, 4, 4, 2), 256 + 64);
    EXPECT_EQ(TextureFormatImageSizeMipsB(16, 4, 4, 2), 256 + 64);
    EXPECT_EQ(TextureFormatImageSizeMips(0, 4, 4, 3), 0);
    EXPECT_EQ(TextureFormatImageSizeMips(4, 4, 4, 1000), 64 + 16 + 4 * 998);
    EXPECT_EQ(TextureFormatMipLevelSize(16, 4, 4, 3), 2 * 1 * 4);
    EXPECT_EQ(TextureFormatMipLevelSize(16, 4, 4, 40), 4);
}

TEST(TextureFormatSizes, BlockGeometry)
{
    EXPECT_EQ(TextureFormatBlockSide(48), 4);
    EXPECT_EQ(TextureFormatBlockSide(52), 10);
    EXPECT_EQ(TextureFormatBlockSide(54), 4);
    EXPECT_EQ(TextureFormatBlockSide(59), 12);
    EXPECT_EQ(TextureFormatBlockSide(10), 4);
    EXPECT_EQ(TextureFormatBlockBytes(10), 8);
    EXPECT_EQ(TextureFormatBlockBytes(46), 8);
    EXPECT_EQ(TextureFormatBlockBytes(47), 16);
    EXPECT_EQ(TextureFormatBlockBytes(12), 16);
}

TEST(TextureFormatSizes, BlockRowsArePaddedIntoTheWiderImage)
{
    // A 5x5 DXT1 source is 2x2 blocks; the 12x12 destination is 3x3 blocks.
    std::vector<std::uint8_t> source(32);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i + 1);
    std::vector<std::uint8_t> destination(72, 0xAA);
    CopyBlockRowsPadded(10, source.data(), 5, 5, destination.data(), 12, 12, true);
    for (int row = 0; row < 3; ++row)
        for (int byte = 0; byte < 24; ++byte)
        {
            const std::uint8_t expected =
                (row < 2 && byte < 16) ? std::uint8_t(row * 16 + byte + 1) : 0;
            EXPECT_EQ(destination[row * 24 + byte], expected) << row << " " << byte;
        }

    std::vector<std::uint8_t> kept(72, 0xAA);
    CopyBlockRowsPadded(10, source.data(), 5, 5, kept.data(), 12, 12, false);
    EXPECT_EQ(kept[16], 0xAA);
    EXPECT_EQ(kept[48], 0xAA);
    EXPECT_EQ(kept[24], 17);
}

TEST(TextureFormatSizes, WidenedBlocksGetAnOpaqueAlphaHalf)
{
    std::vector<std::uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i);
    // Two blocks of an 8x4 image into a destination three blocks wide.
    std::vector<std::uint8_t> destination(48, 0);
    WidenBlocksWithOpaqueAlpha(source.data(), 8, 4, destination.data(), 12);
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(destination[block * 16 + i], i < 8 ? 0xFF : block * 8 + i - 8);
    EXPECT_EQ(destination[32], 0);
}

TEST(TextureFormatSizes, ImageEdgesRepeatTheLastUsedPixelAndRow)
{
    // A 4x3 Alpha8 image whose top-left 2x2 pixels are used.
    std::vector<std::uint8_t> pixels = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    ImageView image;
    image.Init(4, 3, 4, kTexFormatAlpha8, pixels.data());
    PadImageEdges(image, 2, 2);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4}));

    // Pixels wider than a byte move as a whole.
    std::vector<std::uint16_t> wide = {7, 0, 0, 0};
    ImageView wideImage;
    wideImage.Init(2, 2, 4, kTexFormatRGB565, wide.data());
    PadImageEdges(wideImage, 1, 1);
    EXPECT_EQ(wide, (std::vector<std::uint16_t>{7, 7, 7, 7}));
}
} // namespace
