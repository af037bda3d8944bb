#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class PixelAccessTest : public TextureClassTest
{
protected:
    Texture2D* MakeTexture(int width, int height, int format)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->SetName("Board");
        EXPECT_TRUE(texture->InitStorage(width, height, format, 0, 1, -1));
        return texture;
    }
};
} // namespace

TEST_F(PixelAccessTest, TexturesWithoutTexelsReportOnceAndAnswerWhite)
{
    Texture2D* texture = Make<Texture2D>();
    texture->SetName("Empty");
    ScopedLogCapture capture;
    for (int i = 0; i < 3; ++i)
    {
        const ColorRGBA white = texture->GetPixelBilinear(0, 0.5f, 0.5f);
        EXPECT_EQ(white.r, 1.0f);
        EXPECT_EQ(white.a, 1.0f);
    }
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Texture 'Empty' has no data"));
}

TEST_F(PixelAccessTest, EmptyRectanglesReportNothingEvenWhenNotReadable)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture->Apply(false, true);
    ScopedLogCapture capture;
    texture->SetPixels(0, 0, 0, 4, 0, nullptr, 0, 0);
    EXPECT_EQ(capture.Entries().size(), 0u);
    texture->SetPixel(0, 1, 1, ColorRGBA());
    EXPECT_TRUE(capture.Contains("Texture 'Board' is not readable, the texture memory can not be "
                                 "accessed from scripts. You can make the texture readable in "
                                 "the Texture Import Settings."));
}

TEST_F(PixelAccessTest, PixelsRoundTripAndBadIndicesAreReported)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    ColorRGBA red;
    red.r = 1.0f;
    red.a = 1.0f;
    texture->SetPixel(0, 2, 1, red);
    std::vector<ColorRGBA32> block(4);
    EXPECT_TRUE(texture->GetPixelsBlock32(2, 1, 2, 2, 0, block.data(), 0));
    EXPECT_EQ(block[0].r, 255);
    EXPECT_EQ(block[1].r, 205); // untouched fill
    ScopedLogCapture capture;
    texture->SetPixel(1, 0, 0, red);
    EXPECT_TRUE(capture.Contains("SetPixel called on an undefined image (valid values are 0 - 0"));
    std::vector<ColorRGBA> colors(4);
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, 3, colors.data(), 0));
    EXPECT_TRUE(capture.Contains("Invalid mip level"));
}

TEST_F(PixelAccessTest, PngEncodingsReadBackExactly)
{
    Texture2D* texture = MakeTexture(5, 3, kTexFormatARGB32);
    SharedTextureData* data = texture->GetImageData();
    for (std::int64_t i = 0; i < data->ImageSize(); ++i)
        data->Data()[i] = std::uint8_t(i * 11 + 3);
    dynamic_array<std::uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(texture->EncodeTo(png, 0, 0));
    Texture2D* back = Make<Texture2D>();
    ASSERT_TRUE(DecodeImageIntoTexture(*back, png.data(), png.size(), false, false));
    ASSERT_EQ(back->TextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(std::equal(data->Data(), data->Data() + data->ImageSize(),
                           back->GetImageData()->Data()));

    Texture2D* compressed = MakeTexture(4, 4, kTexFormatDXT1);
    ScopedLogCapture capture;
    EXPECT_FALSE(compressed->EncodeTo(png, 0, 0));
    EXPECT_TRUE(capture.Contains("Unsupported texture format - Texture2D::EncodeTo functions do not "
                                 "support compressed texture formats."));
    EXPECT_FALSE(texture->EncodeTo(png, 2, 0));
    EXPECT_TRUE(capture.Contains("Unsupported texture format - Texture2D::EncodeToEXR needs an "
                                 "uncompressed HDR texture format."));
}
