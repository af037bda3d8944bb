#include "ImageTestImage.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Textures/Image/Mipmaps.h"
#include "Runtime/Textures/Image/PixelAccess.h"

#include <gtest/gtest.h>

namespace
{
TEST(GenerateMipmaps, HalvesEachLevelFromTheOneAbove)
{
    // 4 x 4 RGBA32, then 2 x 2 and 1 x 1.
    std::vector<std::uint8_t> chain(4 * (16 + 4 + 1), 0);
    const int red[4] = {1, 2, 4, 7}; // pixels (0,0), (1,0), (0,1), (1,1)
    chain[0] = std::uint8_t(red[0]);
    chain[4] = std::uint8_t(red[1]);
    chain[16] = std::uint8_t(red[2]);
    chain[20] = std::uint8_t(red[3]);
    GenerateMipmaps(chain.data(), 4, 4, 1, kTexFormatRGBA32);
    EXPECT_EQ(chain[64], ((1 + 2) / 2 + (4 + 7) / 2) / 2);
    EXPECT_EQ(chain[64 + 16], chain[64] / 4); // one of four non-zero level-1 pixels
}

TEST(GenerateMipmaps, OddSidesSampleBetweenPixelsAndZeroSizesWarn)
{
    std::vector<std::uint8_t> row = {0, 40, 80, 120, 160, 0, 0, 0};
    GenerateMipmaps(row.data(), 5, 1, 1, kTexFormatAlpha8);
    // Positions 0.75 and 3.25 of the 5-pixel row.
    EXPECT_EQ(row[5], 30);
    EXPECT_EQ(row[6], 130);
    EXPECT_EQ(row[7], (30 + 130) / 2);

    ScopedLogCapture capture;
    std::vector<std::uint8_t> untouched(8, 9);
    GenerateMipmaps(untouched.data(), 0, 8, 1, kTexFormatAlpha8);
    EXPECT_TRUE(capture.Contains("Invalid width (0) or height (8) used for creating mipmaps."));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(8, 9));
}

TEST(GenerateMipmaps, VolumesAverageSlicePairsAndDropAnOddLastSlice)
{
    // 2 x 2 x 3 Alpha8: level 1 is 1 x 1 x 1 from slices 0 and 1.
    std::vector<std::uint8_t> volume(12 + 1, 0);
    std::fill(volume.begin(), volume.begin() + 4, 100);
    std::fill(volume.begin() + 4, volume.begin() + 8, 51);
    std::fill(volume.begin() + 8, volume.begin() + 12, 255);
    GenerateMipmaps(volume.data(), 2, 2, 3, kTexFormatAlpha8);
    EXPECT_EQ(volume[12], (100 + 51) >> 1);

    std::vector<float> floats(2 * 2 + 2 * 1, 0.0f);
    floats[0] = 1.0f, floats[1] = 3.0f;
    GenerateMipmaps(reinterpret_cast<std::uint8_t*>(floats.data()), 1, 1, 2, kTexFormatRFloat);
    EXPECT_EQ(floats[2], 2.0f);
}

TEST(PixelAccess, WriteAndReadSinglePixels)
{
    std::uint8_t pixel[16] = {};
    WritePixel(pixel, ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f), kTexFormatRGB565);
    EXPECT_EQ(pixel[0] | (pixel[1] << 8), 0xFC00);
    ColorRGBA c;
    pixel[0] = 51;
    ReadPixel(pixel, kTexFormatAlpha8, c);
    EXPECT_EQ(c, ColorRGBA(1.0f, 1.0f, 1.0f, 0.2f));
    WritePixel(pixel, ColorRGBA(-1.0f, 2.0f, 0.5f, 0.2f), kTexFormatARGB32);
    EXPECT_EQ(pixel[0], 51);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[3], 128);
    WritePixel(pixel, ColorRGBA(2.0f, 0.25f, 0.0f, 1.0f), kTexFormatRGB9e5);
    ReadPixel(pixel, kTexFormatRGB9e5, c);
    EXPECT_EQ(c, ColorRGBA(2.0f, 0.25f, 0.0f, 1.0f));
    WritePixel(pixel, ColorRGBA(3.0f, -1.0f, 0.5f, 0.75f), kTexFormatRGBAHalf);
    ReadPixel(pixel, kTexFormatRGBAHalf, c);
    EXPECT_EQ(c, ColorRGBA(3.0f, -1.0f, 0.5f, 0.75f));

    ScopedLogCapture capture;
    c = ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    ReadPixel(pixel, 62, c);
    EXPECT_EQ(c, ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(capture.Contains("needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat"));
    WritePixel(pixel, c, kTexFormatDXT1);
    EXPECT_TRUE(capture.Contains("needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
}

TEST(PixelAccess, CoordinatesRepeatOrClamp)
{
    TestImage image(4, 1, kTexFormatAlpha8, {0, 51, 102, 255});
    EXPECT_EQ(GetPixelFromImageData(image.data, 4, 1, kTexFormatAlpha8, 0, -1, 0).a, 1.0f);
    EXPECT_EQ(GetPixelFromImageData(image.data, 4, 1, kTexFormatAlpha8, 1, -1, 0).a, 0.0f);
    EXPECT_EQ(GetPixelFromImageData(image.data, 4, 1, kTexFormatAlpha8, 0, 9, 0).a, 0.2f);
    EXPECT_EQ(GetPixelFromImageData(image.data, 4, 1, kTexFormatAlpha8, 0, -7, 0).a, 0.2f);
    image.SetPixel(-2, 5, 0, ColorRGBA(0, 0, 0, 0.0f));
    EXPECT_EQ(image.data[2], 0);
    image.SetPixel(-2, 5, 1, ColorRGBA(0, 0, 0, 1.0f));
    EXPECT_EQ(image.data[0], 255);
    EXPECT_EQ(image.GetPixel(3, 0).a, 1.0f);
}

TEST(PixelAccess, BilinearSamplesWithoutAHalfTexelOffset)
{
    TestImage image(2, 1, kTexFormatAlpha8, {0, 255});
    EXPECT_EQ(GetPixelBilinearFromImageData(image.data, 2, 1, kTexFormatAlpha8, 1, 0.0f, 0.0f).a, 0.0f);
    EXPECT_EQ(GetPixelBilinearFromImageData(image.data, 2, 1, kTexFormatAlpha8, 1, 0.5f, 0.0f).a, 1.0f);
    EXPECT_FLOAT_EQ(GetPixelBilinearFromImageData(image.data, 2, 1, kTexFormatAlpha8, 1, 0.25f, 0.0f).a, 0.5f);
    // Repeat: between the last column and the first.
    EXPECT_FLOAT_EQ(GetPixelBilinearFromImageData(image.data, 2, 1, kTexFormatAlpha8, 0, 0.75f, 0.0f).a, 0.5f);
}

TEST(PixelAccess, RectangleReadsCheckTheirBoundsAndReportTheLastFailure)
{
    TestImage image(4, 2, kTexFormatRGB565);
    image.Set<std::uint16_t>(5, 0xFFFF);
    std::vector<ColorRGBA> colours(12);
    ScopedLogCapture capture;
    EXPECT_FALSE(GetPixelsFromImageData(image.data, 4, 2, kTexFormatRGB565, -1, 0, 6, 1, colours.data()));
    EXPECT_TRUE(capture.Contains("Texture rectangle is out of bounds (-1 + 6 > 4)"));
    EXPECT_FALSE(capture.Contains("(-1 < 0)"));
    EXPECT_FALSE(GetPixelsFromImageData(image.data, 4, 2, kTexFormatRGB565, 0, 0, 0, 1, colours.data()));
    EXPECT_TRUE(capture.Contains("Width and height must be positive"));

    ASSERT_TRUE(GetPixelsFromImageData(image.data, 4, 2, kTexFormatRGB565, 1, 1, 2, 1, colours.data()));
    EXPECT_EQ(colours[0], ColorRGBA(31 * 0.032258064f, 63 * 0.015873017f, 31 * 0.032258064f, 1.0f));
    std::vector<ColorRGBA32> bytes(2);
    ASSERT_TRUE(GetPixels32FromImageData(image.data, 4, 2, kTexFormatRGB565, 1, 1, 2, 1, bytes.data()));
    EXPECT_EQ(bytes[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(bytes[1], ColorRGBA32(0, 0, 0, 255));

    capture.Clear();
    EXPECT_FALSE(GetPixelsFromImageData(image.data, 4, 2, kTexFormatRGBA4444, 0, 0, 1, 1, colours.data()));
    EXPECT_TRUE(capture.Contains("Unsupported texture format"));
}

TEST(PixelAccess, CompressedRectanglesDecodeOnlyWhereTheFormatAllows)
{
    std::vector<std::uint8_t> blocks(256, 0);
    std::vector<ColorRGBA32> out(64);
    ScopedLogCapture capture;
    EXPECT_FALSE(GetPixels32FromImageData(blocks.data(), 8, 8, kTexFormatDXT5, 0, 0, 1, 1, out.data()));
    EXPECT_TRUE(capture.Contains("Cannot access pixel data of compressed texture formats which "
                                 "cannot be partially decompressed (such as Crunch)."));
    capture.Clear();
    EXPECT_FALSE(GetPixels32FromImageData(blocks.data(), 8, 8, kTexFormatPVRTC_RGBA4, 0, 0, 1, 1, out.data()));
    EXPECT_TRUE(capture.Contains("cannot be partially decompressed"));
    EXPECT_TRUE(GetPixels32FromImageData(blocks.data(), 8, 8, kTexFormatPVRTC_RGBA4, 0, 0, 8, 8, out.data()));
}

TEST(PixelAccess, PartialDecodesMatchTheWholeImage)
{
    // An ETC2 RGBA8 image of 8 x 8 with different blocks; any rectangle reads as the whole.
    std::vector<std::uint8_t> blocks(4 * 16);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = std::uint8_t(i * 37 + 11);
    std::vector<ColorRGBA32> whole(64), part(6);
    ASSERT_TRUE(GetPixels32FromImageData(blocks.data(), 8, 8, kTexFormatETC2RGBA8, 0, 0, 8, 8, whole.data()));
    ASSERT_TRUE(GetPixels32FromImageData(blocks.data(), 8, 8, kTexFormatETC2RGBA8, 3, 2, 3, 2, part.data()));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(part[j * 3 + i], whole[(2 + j) * 8 + 3 + i]) << i << "," << j;
    const ColorRGBA single = GetPixelFromImageData(blocks.data(), 8, 8, kTexFormatETC2RGBA8, 1, 5, 6);
    EXPECT_EQ(std::uint8_t(single.r * 255.0f + 0.5f), whole[6 * 8 + 5].r);
}

TEST(PixelAccess, RectangleWritesCheckLengthBeforeBounds)
{
    TestImage image(4, 4, kTexFormatRGBA32);
    std::vector<ColorRGBA> colours(16, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    ScopedLogCapture capture;
    EXPECT_FALSE(SetPixelsToImageData(image.data, 4, 4, kTexFormatRGBA32, 2, 2, 4, 4, 15, colours.data()));
    EXPECT_TRUE(capture.Contains("Array size must be at least width*height"));
    EXPECT_FALSE(capture.Contains("out of bounds"));
    EXPECT_FALSE(SetPixelsToImageData(image.data, 4, 4, kTexFormatRGBA32, 2, 2, 4, 4, 16, colours.data()));
    EXPECT_TRUE(capture.Contains("Texture rectangle is out of bounds"));
    EXPECT_FALSE(SetPixelsToImageData(image.data, 4, 4, kTexFormatBGRA32, 0, 0, 1, 1, 16, colours.data()));
    EXPECT_EQ(image.At<std::uint32_t>(0), 0u);
    ASSERT_TRUE(SetPixelsToImageData(image.data, 4, 4, kTexFormatRGBA32, 1, 1, 2, 2, 4, colours.data()));
    EXPECT_EQ(image.At<std::uint32_t>(5), 0xFF0000FFu);
    EXPECT_EQ(image.At<std::uint32_t>(4), 0u);
}
} // namespace
