#include "tests/Runtime/Textures/Image/ImageTestImage.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Web/DownloadHandlerTexture.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class TextureImageLoadTest : public TextureClassTest
{
protected:
    Texture2D* MakeTexture()
    {
        Texture2D* texture = Make<Texture2D>();
        texture->ResetToDefaults();
        return texture;
    }
    static std::vector<std::uint8_t> Encoded(const ImageView& image, bool jpeg)
    {
        dynamic_array<std::uint8_t> bytes;
        if (jpeg)
            EncodeImageToJpeg(image, bytes, 90);
        else
            EncodeImageToPng(image, bytes);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    static bool HoldsPlaceholder(const Texture2D& texture)
    {
        const SharedTextureData* data = texture.GetImageData();
        return data != nullptr && data->Width() == 8 && data->Height() == 8 &&
               data->Format() == kTexFormatRGB24 &&
               std::memcmp(data->Data(), GetPlaceholderImagePixels(), 192) == 0;
    }
};

TEST_F(TextureImageLoadTest, PngLoadsAsARGB32InTheStoredRowOrderAndIsUploaded)
{
    TestImage image(3, 2, kTexFormatRGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    const std::vector<std::uint8_t> png = Encoded(image, false);
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false, false));
    const SharedTextureData* data = texture->GetImageData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Format(), kTexFormatARGB32);
    EXPECT_EQ(data->Width(), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(data->Data(), data->Data() + 8),
              (std::vector<std::uint8_t>{255, 1, 2, 3, 255, 4, 5, 6}));
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(m_Device.uploads.back().width, 3);
    EXPECT_TRUE(texture->IsReadable());
}

TEST_F(TextureImageLoadTest, JpegLoadsAsRGB24AndReusesStorageOfTheSameSize)
{
    TestImage image(8, 8, kTexFormatRGB24);
    std::memset(image.data, 200, 192);
    const std::vector<std::uint8_t> jpeg = Encoded(image, true);
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(DecodeImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false, true));
    const SharedTextureData* first = texture->GetImageData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Format(), kTexFormatRGB24);
    EXPECT_NEAR(first->Data()[0], 200, 3);
    EXPECT_FALSE(texture->IsReadable());
    texture->SetIsReadable(true);
    ASSERT_TRUE(DecodeImageIntoTexture(*texture, jpeg.data(), jpeg.size(), false, false));
    EXPECT_EQ(texture->GetImageData(), first);
}

TEST_F(TextureImageLoadTest, UndecodableDataLeavesThePlaceholder)
{
    TestImage image(8, 8, kTexFormatRGBA32);
    const std::vector<std::uint8_t> png = Encoded(image, false);
    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
    const std::vector<std::uint8_t> jpegStart = {0xFF, 0xD8, 0xFF};
    const std::vector<std::uint8_t> other = {'G', 'I', 'F', '8'};
    ScopedLogCapture capture;
    for (const auto* bytes : {&cut, &jpegStart, &other})
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(LoadImageIntoTexture(*texture, bytes->data(), bytes->size(), false, false));
        EXPECT_TRUE(HoldsPlaceholder(*texture));
    }
    Texture2D* empty = MakeTexture();
    EXPECT_TRUE(LoadImageIntoTexture(*empty, nullptr, 0, false, false));
    EXPECT_TRUE(HoldsPlaceholder(*empty));
}

TEST_F(TextureImageLoadTest, ImagesBeyondTheLargestSizeLeaveThePlaceholder)
{
    // A 16385 x 1 PNG header: the storage is refused.
    TestImage image(16385, 1, kTexFormatAlpha8);
    std::memset(image.data, 0, 16385);
    const std::vector<std::uint8_t> png = Encoded(image, false);
    Texture2D* texture = MakeTexture();
    ScopedLogCapture capture;
    EXPECT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), false, false));
    EXPECT_TRUE(capture.Contains("Texture has out of range width / height"));
    EXPECT_TRUE(HoldsPlaceholder(*texture));
}

TEST_F(TextureImageLoadTest, CompressedLoadsEndInADxtFormatAndReportFalse)
{
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = true;
    TestImage image(4, 4, kTexFormatRGBA32);
    const std::vector<std::uint8_t> png = Encoded(image, false);
    Texture2D* texture = MakeTexture();
    EXPECT_FALSE(LoadImageIntoTexture(*texture, png.data(), png.size(), true, false));
    EXPECT_EQ(texture->TextureFormat(), kTexFormatDXT5);
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
    Texture2D* plain = MakeTexture();
    EXPECT_TRUE(LoadImageIntoTexture(*plain, png.data(), png.size(), true, false));
    EXPECT_EQ(plain->TextureFormat(), kTexFormatARGB32);
}

struct Visit
{
    int x, y;
    std::ptrdiff_t offset;
};
std::vector<Visit> s_Visits;
const std::uint8_t* s_Start = nullptr;

TEST_F(TextureImageLoadTest, PixelIterationVisitsLevelZeroRowByRow)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitStorage(4, 2, kTexFormatRGBA32, 0, 1, -1));
    s_Visits.clear();
    s_Start = texture->GetImageData()->Data();
    texture->ForEachPixel({[](Texture2D&, std::uint8_t* p, int x, int y, int w, int h) {
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        s_Visits.push_back({x, y, p - s_Start});
    }});
    ASSERT_EQ(s_Visits.size(), 8u);
    EXPECT_EQ(s_Visits[1].offset, 4);
    EXPECT_EQ(s_Visits[4].x, 0);
    EXPECT_EQ(s_Visits[4].y, 1);
    EXPECT_EQ(s_Visits[4].offset, 16);

    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf] = true;
    Texture2D* halves = MakeTexture();
    ASSERT_TRUE(halves->InitStorage(2, 1, kTexFormatRGBAHalf, 0, 1, -1));
    s_Visits.clear();
    s_Start = halves->GetImageData()->Data();
    halves->ForEachPixel16({[](Texture2D&, std::uint16_t* p, int x, int y, int, int) {
        s_Visits.push_back({x, y, reinterpret_cast<std::uint8_t*>(p) - s_Start});
    }});
    ASSERT_EQ(s_Visits.size(), 2u);
    EXPECT_EQ(s_Visits[1].offset, 8);

    Texture2D* none = MakeTexture();
    s_Visits.clear();
    none->ForEachPixel({[](Texture2D&, std::uint8_t*, int x, int y, int, int) { s_Visits.push_back({x, y, 0}); }});
    EXPECT_TRUE(s_Visits.empty());
}
} // namespace

// The web's texture download handler makes its texture once the download is done: the image,
// readable or not as asked, the same texture each time; bytes that are no image leave the
// placeholder picture.
TEST_F(TextureImageLoadTest, TheTextureDownloadHandlerMakesATextureOfTheFinishedDownload)
{
    TestImage image(3, 2, kTexFormatRGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    const std::vector<std::uint8_t> png = Encoded(image, false);
    const struct
    {
        bool readable;
        std::vector<std::uint8_t> bytes;
        int width;
    } cases[] = {{true, png, 3}, {false, png, 3}, {true, {'n', 'o', 'p', 'e'}, 8}};
    for (const auto& c : cases)
    {
        auto* handler = DownloadHandler::Create<DownloadHandlerTexture>(c.readable);
        handler->ReceiveData(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(handler->GetTexture(), nullptr) << "not done yet";
        handler->CompleteContent();
        Texture2D* texture = handler->GetTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(handler->GetTexture(), texture);
        EXPECT_EQ(texture->DataWidth(), c.width);
        EXPECT_EQ(texture->IsReadable(), c.readable);
        handler->ReleaseReference();
        DeleteObjectAndFree(texture);
    }
}
