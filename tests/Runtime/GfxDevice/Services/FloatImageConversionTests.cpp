#include "Runtime/GfxDevice/Services/FloatImageConversion.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Textures/ImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
TEST(EncodeRGB9E5, PacksSharedExponentColours)
{
    EXPECT_EQ(EncodeRGB9E5(0.0f, 0.0f, 0.0f), 0x00000000u);
    EXPECT_EQ(EncodeRGB9E5(1.0f, 1.0f, 1.0f), 0x84020100u);
    EXPECT_EQ(EncodeRGB9E5(1e9f, 0.0f, 0.0f), 0xF80001FFu);
    EXPECT_EQ(EncodeRGB9E5(0.99999f, 0.0f, 0.0f), 0x80000100u);
    EXPECT_EQ(EncodeRGB9E5(-1.0f, NAN, 0.0f), 0x00000000u);
    // 0.5 is 256 x 2^-9: exponent field 15, the other channels relative to it.
    EXPECT_EQ(EncodeRGB9E5(0.5f, 0.25f, 0.0f), (15u << 27) | (128u << 9) | 256u);
}

struct Image
{
    std::vector<std::uint8_t> bytes;
    ImageView view;
    Image(int width, int height, int format, int pixelBytes)
        : bytes(size_t(width * height * pixelBytes), 0)
    {
        view.Init(width, height, width * pixelBytes, format, bytes.data());
    }
    template <class T>
    T At(size_t index) const
    {
        T value;
        std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
        return value;
    }
};

TEST(FloatImageConversion, BytesConvertToFloatDirectlyFromARGB32AndThroughItOtherwise)
{
    EXPECT_EQ(ImageToFloatConversionSteps(5, 17), 1);
    EXPECT_EQ(ImageToFloatConversionSteps(4, 17), 2);
    EXPECT_EQ(ImageToFloatConversionSteps(4, 4), 0);

    Image argb(1, 1, 5, 4), rgba(1, 1, 4, 4);
    const std::uint8_t argbPixel[4] = {255, 0, 51, 255};
    const std::uint8_t rgbaPixel[4] = {0, 51, 255, 255};
    std::memcpy(argb.bytes.data(), argbPixel, 4);
    std::memcpy(rgba.bytes.data(), rgbaPixel, 4);
    Image fromArgb(1, 1, 20, 16), fromRgba(1, 1, 20, 16);
    ASSERT_TRUE(BlitFloatImage(argb.view, fromArgb.view, 0));
    ASSERT_TRUE(BlitFloatImage(rgba.view, fromRgba.view, 0));
    EXPECT_EQ(fromArgb.bytes, fromRgba.bytes);
    EXPECT_EQ(fromArgb.At<float>(0), 0.0f);
    EXPECT_EQ(fromArgb.At<float>(1), 0.2f);
    EXPECT_EQ(fromArgb.At<float>(3), 1.0f);

    // Half floats: 0.2 is stored as the nearest half, 0x3266.
    Image half(1, 1, 17, 8);
    ASSERT_TRUE(ConvertImageToFloat(rgba.view, half.view));
    EXPECT_EQ(half.At<std::uint16_t>(1), 0x3266);
    EXPECT_EQ(half.At<std::uint16_t>(2), 0x3C00);
}

TEST(FloatImageConversion, FloatFormatsConvertBetweenEachOther)
{
    Image rgbaFloat(2, 1, 20, 16);
    const float values[8] = {0.5f, 2.0f, -1.0f, 0.25f, 8.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(rgbaFloat.bytes.data(), values, sizeof(values));
    Image rg(2, 1, 19, 8);
    ASSERT_TRUE(BlitFloatImage(rgbaFloat.view, rg.view, 0));
    EXPECT_EQ(rg.At<float>(0), 0.5f);
    EXPECT_EQ(rg.At<float>(1), 2.0f);
    EXPECT_EQ(rg.At<float>(2), 8.0f);
    // Alpha first in format 6.
    Image argbFloat(2, 1, 6, 16);
    ASSERT_TRUE(BlitFloatImage(rgbaFloat.view, argbFloat.view, 0));
    EXPECT_EQ(argbFloat.At<float>(0), 0.25f);
    EXPECT_EQ(argbFloat.At<float>(1), 0.5f);
    // Back to bytes, clamped.
    Image bytes(2, 1, 4, 4);
    ASSERT_TRUE(BlitFloatImage(rgbaFloat.view, bytes.view, 0));
    EXPECT_EQ(bytes.bytes, (std::vector<std::uint8_t>{128, 255, 0, 64, 255, 0, 255, 255}));
}

TEST(FloatImageConversion, ScalingBlendsAndRefusesMixedFloatFormats)
{
    Image source(2, 1, 18, 4);
    const float ends[2] = {0.0f, 1.0f};
    std::memcpy(source.bytes.data(), ends, sizeof(ends));
    Image wide(4, 1, 18, 4);
    ASSERT_TRUE(BlitFloatImage(source.view, wide.view, 1));
    EXPECT_EQ(wide.At<float>(0), 0.0f);
    EXPECT_EQ(wide.At<float>(1), 0.25f);
    EXPECT_EQ(wide.At<float>(2), 0.75f);
    EXPECT_EQ(wide.At<float>(3), 1.0f);

    Image other(4, 1, 15, 2);
    ScopedLogCapture capture;
    EXPECT_FALSE(BlitFloatImage(source.view, other.view, 2));
    EXPECT_TRUE(capture.Contains("Bilinear floating-point blitter is not supported for different "
                                 "pixel formats"));
    // A size change without a scaling filter copies nothing.
    EXPECT_FALSE(BlitFloatImage(source.view, wide.view, 0));

    // Scaling up from bytes goes through a float image of the source size.
    Image bytes(2, 1, 1, 1);
    bytes.bytes = {0, 255};
    bytes.view.pixels = bytes.bytes.data();
    Image alphaFloat(4, 1, 20, 16);
    ASSERT_TRUE(BlitFloatImage(bytes.view, alphaFloat.view, 1));
    EXPECT_EQ(alphaFloat.At<float>(1 * 4 + 3), 0.25f);
    EXPECT_EQ(alphaFloat.At<float>(1 * 4 + 0), 1.0f);
}
} // namespace
