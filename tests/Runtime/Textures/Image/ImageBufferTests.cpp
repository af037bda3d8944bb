#include "ImageTestImage.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/HalfConverter.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <gtest/gtest.h>

namespace
{
TEST(ImageView, InitKeepsPixelsOnlyForAccessibleFormatsAndPositiveSizes)
{
    std::uint8_t pixels[64] = {};
    const struct
    {
        int width, height, format;
        bool hasPixels;
    } cases[] = {{2, 2, kTexFormatRGBA32, true}, {2, 2, kTexFormatDXT1, false},
                 {2, 2, 9, false},               {0, 2, kTexFormatRGBA32, false},
                 {2, -1, kTexFormatRGB24, false}, {2, 2, kTexFormatABGR32, true},
                 {2, 2, kTexFormatLuminance8, false}};
    for (const auto& c : cases)
    {
        ImageView view;
        view.Init(c.width, c.height, 8, c.format, pixels);
        EXPECT_EQ(view.data != nullptr, c.hasPixels) << c.format << " " << c.width;
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.format, c.format);
    }
}

TEST(OwnedImage, AllocateSetsSizesAndGivesPixelsOnlyWhereAccessible)
{
    OwnedImage compressed(4, 4, kTexFormatDXT1), empty(0, 4, kTexFormatRGBA32),
        image(3, 2, kTexFormatRGB24);
    EXPECT_EQ(compressed.data, nullptr);
    EXPECT_EQ(compressed.width, 4);
    EXPECT_EQ(empty.data, nullptr);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 9);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.data[18 + i], 0) << i;
}

TEST(OwnedImage, ResizeKeepsABlockLargeEnoughAndExactSizeOnlyAnEqualOne)
{
    OwnedImage image(8, 8, kTexFormatRGBA32);
    std::uint8_t* block = image.data;
    image.Resize(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.data, block);
    EXPECT_EQ(image.rowBytes, 16);
    image.Resize(4, 4, kTexFormatRGBA32, true);
    EXPECT_EQ(image.data, block);
    image.Resize(2, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(image.height, 2);
    EXPECT_NE(image.data, nullptr);
    image.Resize(2, 2, kTexFormatNone, false);
    EXPECT_EQ(image.data, nullptr);
}

TEST(OwnedImage, AssignFromAndReformatCopyTheContents)
{
    TestImage source(2, 1, kTexFormatRGB24, {10, 20, 30, 40, 50, 60});
    OwnedImage copy;
    copy.AssignFrom(source, true);
    ASSERT_EQ(copy.width, 2);
    EXPECT_EQ(copy.data[5], 60);
    copy.AssignFrom(copy, true);
    copy.Reformat(2, 1, kTexFormatRGBA32, kImageBlitCrop);
    EXPECT_EQ(copy.format, kTexFormatRGBA32);
    EXPECT_EQ(copy.rowBytes, 8);
    EXPECT_EQ(copy.data[4], 40);
    EXPECT_EQ(copy.data[7], 255);
}

TEST(ImageView, SubViewClampsItsOrigin)
{
    TestImage image(20, 8, kTexFormatRGBA32);
    const ImageView sub = image.SubView(-5, 2, 10, 100);
    EXPECT_EQ(sub.width, 10);
    EXPECT_EQ(sub.height, 6);
    EXPECT_EQ(sub.data, image.data + 2 * 80);
    EXPECT_EQ(sub.rowBytes, 80);
    const ImageView outside = image.SubView(30, 9, 4, 4);
    EXPECT_EQ(outside.width, 0);
    EXPECT_EQ(outside.height, 0);
    ImageView none;
    none.Init(4, 4, 16, kTexFormatDXT5, image.data);
    const ImageView noneSub = none.SubView(0, 0, 2, 2);
    EXPECT_EQ(noneSub.format, kTexFormatDXT5);
    EXPECT_EQ(noneSub.width, 0);
    EXPECT_EQ(noneSub.rowBytes, 0);
}

TEST(ImageBlit, CropCopiesTheCommonBlockAndLeavesTheRest)
{
    TestImage source(4, 4, kTexFormatAlpha8);
    for (int i = 0; i < 16; ++i)
        source.data[i] = std::uint8_t(i + 1);
    TestImage destination(2, 8, kTexFormatAlpha8);
    std::memset(destination.data, 99, 16);
    destination.BlitFrom(source);
    EXPECT_EQ(destination.Bytes(),
              (std::vector<int>{1, 2, 5, 6, 9, 10, 13, 14, 99, 99, 99, 99, 99, 99, 99, 99}));
    // Point and bilinear between equal sizes behave like a crop.
    TestImage pointed(4, 4, kTexFormatAlpha8), smoothed(4, 4, kTexFormatAlpha8);
    pointed.BlitFrom(source, false, kImageBlitPoint);
    smoothed.BlitFrom(source, false, kImageBlitBilinear);
    EXPECT_EQ(pointed.Bytes(), source.Bytes());
    EXPECT_EQ(smoothed.Bytes(), source.Bytes());
}

struct ConversionCase
{
    int from;
    std::vector<int> in;
    int to;
    std::vector<int> out;
};

TEST(ImageBlit, ConvertsIntegerFormatsThroughEightBitChannels)
{
    const ConversionCase cases[] = {
        {kTexFormatAlpha8, {200}, kTexFormatRGB24, {0, 0, 0}},
        {kTexFormatRGB24, {1, 2, 3}, kTexFormatAlpha8, {255}},
        {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatRGB24, {255, 255, 255}},
        {kTexFormatRGB24, {0x80, 0x80, 0x80}, kTexFormatARGB4444, {0x88, 0xF8}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatABGR32, {4, 3, 2, 1}},
        {kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatRGB24, {3, 2, 1}},
        {kTexFormatRGBA4444, {0x34, 0x12}, kTexFormatRGBA32, {0x11, 0x22, 0x33, 0x44}},
        {kTexFormatRGBA32, {0xFF, 0x80, 0x00, 0x00}, kTexFormatRGB565, {0x00, 0xFC}},
        {kTexFormatR8, {7}, kTexFormatRGBA32, {7, 0, 0, 255}},
    };
    for (const ConversionCase& c : cases)
    {
        TestImage source(1, 1, c.from);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            source.data[i] = std::uint8_t(c.in[i]);
        TestImage destination(1, 1, c.to);
        destination.BlitFrom(source);
        EXPECT_EQ(destination.Bytes(), c.out) << c.from << " -> " << c.to;
    }
}

TEST(ImageBlit, LuminanceIsTheWeightedSumOfTruncatedProducts)
{
    const std::uint8_t white[3] = {255, 255, 255};
    std::uint8_t grey = 0;
    PixelConverter converter = MakePixelConverter(kTexFormatRGB24, kTexFormatLuminance8);
    ASSERT_TRUE(converter.IsValid());
    converter.ConvertRow(&grey, white, 1);
    EXPECT_EQ(grey, 254);
    PixelConverter back = MakePixelConverter(kTexFormatLuminance8, kTexFormatRGB565);
    std::uint8_t out[2];
    back.ConvertRow(out, &grey, 1);
    EXPECT_EQ(out[0] | (out[1] << 8), 0xFFFF);
}

TEST(ImageBlit, FloatChannelsClampRoundAndFillMissingChannels)
{
    TestImage floats(3, 1, kTexFormatRFloat);
    floats.Set<float>(0, -0.2f);
    floats.Set<float>(1, 1.7f);
    floats.Set<float>(2, 0.5f);
    TestImage bytes(3, 1, kTexFormatARGB32);
    bytes.BlitFrom(floats);
    EXPECT_EQ(bytes.Bytes(), (std::vector<int>{255, 0, 255, 255, 255, 255, 255, 255, 255, 128, 255, 255}));

    TestImage wide(1, 1, kTexFormatRGBAFloat);
    wide.BlitFrom(floats);
    EXPECT_EQ(wide.At<float>(0), -0.2f);
    EXPECT_EQ(wide.At<float>(1), 1.0f);
    EXPECT_EQ(wide.At<float>(2), 1.0f);
    EXPECT_EQ(wide.At<float>(3), 1.0f);

    TestImage rgba(1, 1, kTexFormatRGBA32, {0, 51, 255, 128});
    TestImage halves(1, 1, kTexFormatRGBAHalf);
    halves.BlitFrom(rgba);
    EXPECT_EQ(halves.At<std::uint16_t>(0), 0);
    EXPECT_EQ(HalfConverter::Instance().HalfToFloat(halves.At<std::uint16_t>(2)), 1.0f);
    EXPECT_NEAR(HalfConverter::Instance().HalfToFloat(halves.At<std::uint16_t>(1)), 0.2f, 1e-3f);
    TestImage argbFloat(1, 1, kTexFormatARGBFloat);
    argbFloat.BlitFrom(rgba);
    EXPECT_EQ(argbFloat.At<float>(2), 51 * 0.003921569f);
    EXPECT_EQ(argbFloat.At<float>(0), 128 * 0.003921569f);
}

TEST(ImageBlit, ConversionsWithoutAConverterLeaveTheDestination)
{
    TestImage source(1, 1, 21, {1, 2});
    TestImage destination(1, 1, kTexFormatRGBA32, {9, 9, 9, 9});
    destination.BlitFrom(source);
    EXPECT_EQ(destination.Bytes(), (std::vector<int>{9, 9, 9, 9}));
}

TEST(ImageBlit, BlitAtCopiesTheOverlapOnly)
{
    TestImage source(2, 2, kTexFormatAlpha8, {1, 2, 3, 4});
    TestImage destination(3, 3, kTexFormatAlpha8);
    destination.BlitAt(2, -1, source);
    EXPECT_EQ(destination.Bytes(), (std::vector<int>{0, 0, 3, 0, 0, 0, 0, 0, 0}));
    destination.BlitAt(5, 5, source);
    EXPECT_EQ(destination.data[2], 3);
}

TEST(ImageView, ClearWritesTheChosenChannels)
{
    TestImage image(2, 1, kTexFormatARGB4444, {0xFF, 0xFF, 0x00, 0x00});
    image.Clear(0x78563412u, 3);
    EXPECT_EQ(image.At<std::uint16_t>(0), 0x7135);
    EXPECT_EQ(image.At<std::uint16_t>(1), 0x7135);
    TestImage keepsAlpha(1, 1, kTexFormatARGB4444, {0xFF, 0xFF});
    keepsAlpha.Clear(0x78563412u, 1);
    EXPECT_EQ(keepsAlpha.At<std::uint16_t>(0), 0xF135);
    TestImage rgb(1, 1, kTexFormatRGB24, {0, 0, 0});
    rgb.Clear(0xFF030201u, 3);
    EXPECT_EQ(rgb.Bytes(), (std::vector<int>{1, 2, 3}));

    ScopedLogCapture capture;
    TestImage floats(1, 1, kTexFormatRFloat);
    floats.Set<float>(0, 0.25f);
    floats.Clear(0xFFFFFFFFu, 3);
    EXPECT_TRUE(capture.Contains("Clearing float images not supported in player"));
    EXPECT_EQ(floats.At<float>(0), 0.25f);
}

TEST(ImageView, FlipVerticalReversesRows)
{
    TestImage one(2, 1, kTexFormatRGB24, {1, 2, 3, 4, 5, 6});
    one.FlipVertical();
    EXPECT_EQ(one.Bytes(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    TestImage three(1, 3, kTexFormatRGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    three.FlipVertical();
    EXPECT_EQ(three.Bytes(), (std::vector<int>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

TEST(PixelLayout, PredicatesFollowTheFormatTable)
{
    EXPECT_TRUE(TextureFormatHasAlpha(kTexFormatARGB4444));
    EXPECT_FALSE(TextureFormatHasAlpha(kTexFormatRGB565));
    EXPECT_TRUE(TextureFormatHasAlpha(56));
    EXPECT_FALSE(TextureFormatHasAlpha(kTexFormatABGR32));
    EXPECT_TRUE(TextureFormatIsHDR(kTexFormatRGB9e5Float));
    EXPECT_FALSE(TextureFormatIsHDR(kTexFormatRGBA32));
    EXPECT_EQ(GetPixelLayout(kTexFormatRGB565).green.mask, 0x07E0u);
    EXPECT_EQ(GetPixelLayout(9).bytesPerPixel, 4); // formats without a record read as RGBA32
}
} // namespace
