#include "ImageTestImage.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <gtest/gtest.h>

namespace
{
struct ScaleCase
{
    int mode;
    int width;
    std::vector<int> out;
};

TEST(ImageScaling, PointAndBilinearSampleAtFixedPointPositions)
{
    TestImage source(4, 1, kTexFormatAlpha8, {10, 20, 30, 40});
    const ScaleCase cases[] = {{kImageBlitBilinear, 2, {15, 35}},
                               {kImageBlitPoint, 2, {20, 40}},
                               {kImageBlitPoint, 8, {10, 10, 20, 20, 30, 30, 40, 40}}};
    for (const ScaleCase& c : cases)
    {
        TestImage destination(c.width, 1, kTexFormatAlpha8);
        destination.BlitFrom(source, false, c.mode);
        EXPECT_EQ(destination.Bytes(), c.out) << c.mode << " " << c.width;
    }
}

TEST(ImageScaling, BilinearFromOnePixelCopiesItEverywhere)
{
    TestImage source(1, 1, kTexFormatRGBA32, {1, 2, 3, 4});
    TestImage destination(3, 3, kTexFormatRGBA32);
    destination.BlitFrom(source, false, kImageBlitBilinear);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(destination.At<std::uint32_t>(i), 0x04030201u) << i;
}

TEST(ImageScaling, BilinearHalvesEvenSidesAsTruncatedPairAverages)
{
    // 2 x 2 -> 1 x 1 in every packed layout: the average of the two row averages.
    TestImage rgb(2, 2, kTexFormatRGB24, {0, 10, 255, 1, 20, 255, 2, 30, 0, 3, 40, 0});
    TestImage rgbHalf(1, 1, kTexFormatRGB24);
    rgbHalf.BlitFrom(rgb, false, kImageBlitBilinear);
    EXPECT_EQ(rgbHalf.Bytes(), (std::vector<int>{1, 25, 127}));

    TestImage rgba(2, 1, kTexFormatRGBA32, {1, 2, 200, 255, 2, 4, 100, 0});
    TestImage rgbaHalf(1, 1, kTexFormatRGBA32);
    rgbaHalf.BlitFrom(rgba, false, kImageBlitBilinear);
    EXPECT_EQ(rgbaHalf.Bytes(), (std::vector<int>{1, 3, 150, 127}));

    TestImage packed(2, 1, kTexFormatRGB565);
    packed.Set<std::uint16_t>(0, 0xF800); // red 31
    packed.Set<std::uint16_t>(1, 0x07FF); // green 63, blue 31
    TestImage packedHalf(1, 1, kTexFormatRGB565);
    packedHalf.BlitFrom(packed, false, kImageBlitBilinear);
    EXPECT_EQ(packedHalf.At<std::uint16_t>(0), (15u << 11) | (31u << 5) | 15u);

    TestImage nibbles(2, 1, kTexFormatARGB4444);
    nibbles.Set<std::uint16_t>(0, 0xF0F0);
    nibbles.Set<std::uint16_t>(1, 0x1234);
    TestImage nibblesHalf(1, 1, kTexFormatARGB4444);
    nibblesHalf.BlitFrom(nibbles, false, kImageBlitBilinear);
    EXPECT_EQ(nibblesHalf.At<std::uint16_t>(0), 0x8192);
}

TEST(ImageScaling, MixedIntegerFormatsScaleInTheWorkingFormat)
{
    TestImage source(4, 1, kTexFormatRGB565);
    for (int i = 0; i < 4; ++i)
        source.Set<std::uint16_t>(i, 0xFFFF);
    TestImage destination(2, 1, kTexFormatRGBA32);
    destination.BlitFrom(source, false, kImageBlitBilinear);
    EXPECT_EQ(destination.Bytes(), (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    TestImage shrunk(2, 1, kTexFormatAlpha8);
    TestImage wide(4, 1, kTexFormatRGBA32, {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40});
    shrunk.BlitFrom(wide, false, kImageBlitPoint);
    EXPECT_EQ(shrunk.Bytes(), (std::vector<int>{20, 40}));
}

TEST(ImageScaling, FloatImagesScaleBilinearlyInAnyMode)
{
    TestImage source(2, 1, kTexFormatRFloat);
    source.Set<float>(0, 0.0f);
    source.Set<float>(1, 1.0f);
    TestImage wide(3, 1, kTexFormatRFloat);
    wide.BlitFrom(source, false, kImageBlitPoint);
    EXPECT_EQ(wide.At<float>(0), 0.0f);
    EXPECT_EQ(wide.At<float>(1), 0.5f);
    EXPECT_EQ(wide.At<float>(2), 1.0f);

    // From bytes: converted at the source size first, then scaled.
    TestImage bytes(2, 1, kTexFormatAlpha8, {0, 255});
    TestImage alphaFloat(3, 1, kTexFormatRGBAFloat);
    alphaFloat.BlitFrom(bytes, false, kImageBlitBilinear);
    EXPECT_EQ(alphaFloat.At<float>(1 * 4 + 3), 0.5f);
    EXPECT_EQ(alphaFloat.At<float>(1 * 4 + 0), 0.0f);

    // To bytes: scaled in the source format, then converted.
    TestImage toBytes(3, 1, kTexFormatRGB24);
    toBytes.BlitFrom(source, false, kImageBlitBilinear);
    EXPECT_EQ(toBytes.Bytes(), (std::vector<int>{0, 255, 255, 128, 255, 255, 255, 255, 255}));
}

TEST(ImageScaling, DifferentFloatFormatsAreRefused)
{
    TestImage source(2, 1, kTexFormatRGBAHalf);
    TestImage destination(4, 1, kTexFormatRGBAFloat);
    destination.Set<float>(0, 7.0f);
    ScopedLogCapture capture;
    destination.BlitFrom(source, false, kImageBlitPoint);
    EXPECT_TRUE(capture.Contains(
        "Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(destination.At<float>(0), 7.0f);
}

TEST(ImageScaling, FilteredResizeKeepsFlatImagesFlatAndCropsEqualSizes)
{
    TestImage flat(16, 8, kTexFormatRGBA4444);
    for (int i = 0; i < 16 * 8; ++i)
        flat.Set<std::uint16_t>(i, 0x8F4C);
    TestImage small(5, 3, kTexFormatRGBA4444);
    small.BlitFrom(flat, false, kImageBlitFiltered);
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(small.At<std::uint16_t>(i), 0x8F4C) << i;
    TestImage large(37, 21, kTexFormatRGB24);
    TestImage grey(4, 4, kTexFormatRGB24);
    std::memset(grey.data, 77, 48);
    large.BlitFrom(grey, true, kImageBlitFiltered);
    for (int i = 0; i < 37 * 21 * 3; ++i)
        ASSERT_NEAR(large.data[i], 77, 1) << i;
    TestImage same(4, 4, kTexFormatRGB24);
    same.BlitFrom(grey, false, kImageBlitFiltered);
    EXPECT_EQ(same.Bytes(), grey.Bytes());
}

TEST(ImageScaling, FilteredShrinkAveragesDetailAway)
{
    // A one-pixel checkerboard shrunk by 4 becomes mid grey; the float variant too.
    TestImage checker(64, 64, kTexFormatAlpha8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.data[y * 64 + x] = ((x + y) & 1) ? 255 : 0;
    TestImage small(16, 16, kTexFormatAlpha8);
    small.BlitFrom(checker, false, kImageBlitFiltered);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(small.data[i], 128, 8) << i;
    TestImage floats(64, 64, kTexFormatRGBAFloat);
    floats.BlitFrom(checker);
    TestImage smallFloats(16, 16, kTexFormatRGBAFloat);
    smallFloats.BlitFrom(floats, false, kImageBlitFiltered);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(smallFloats.At<float>(i * 4 + 3), 0.5f, 0.03f) << i;
}

TEST(ImageScaling, FilteredWithoutAWorkingFormatWritesNothing)
{
    TestImage source(4, 4, kTexFormatRG16);
    std::memset(source.data, 200, 32);
    TestImage destination(2, 2, kTexFormatR8);
    destination.BlitFrom(source, false, kImageBlitFiltered);
    EXPECT_EQ(destination.Bytes(), (std::vector<int>{0, 0, 0, 0}));
}
} // namespace
