#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Answers read-backs with pixels whose red is the source x and green the source y, and
// remembers each request.
class ReadBackDevice : public TextureRecordingDevice
{
public:
    struct Read
    {
        int left, bottom, width, height, destinationX, destinationY;
    };

    bool ReadPixelsIntoImage(int left, int bottom, int width, int height, int destinationX,
                             int destinationY, ImageView& image) override
    {
        reads.push_back({left, bottom, width, height, destinationX, destinationY});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::uint8_t* pixel = image.Row(destinationY + y) + (destinationX + x) * 4;
                pixel[0] = std::uint8_t(left + x);
                pixel[1] = std::uint8_t(bottom + y);
                pixel[2] = 0;
                pixel[3] = 255;
            }
        return true;
    }
    void Enter() { SetInsideFrame(true); }
    void Leave() { SetInsideFrame(false); }

    std::vector<Read> reads;
};

class ReadPixelsTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        SetGfxDevice(&m_ReadBack);
        m_ReadBack.Enter();
    }

    Texture2D* Target(int width, int height, int format, std::uint32_t flags = 0)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(width, height, format, flags, 1, -1));
        return texture;
    }

    ColorRGBA32 PixelOf(Texture2D& texture, int x, int y)
    {
        ColorRGBA32 pixel;
        EXPECT_TRUE(texture.GetPixelsBlock32(x, y, 1, 1, 0, &pixel, 0));
        return pixel;
    }

    ReadBackDevice m_ReadBack;
};
} // namespace

TEST_F(ReadPixelsTest, ANegativeSourceCornerShortensTheReadAndThePastEdgeIsCut)
{
    Texture2D* texture = Target(64, 32, kTexFormatRGBA32);
    texture->ReadPixels(0, -10, 4, 100, 40, 0, 0, false, false);
    ASSERT_EQ(m_ReadBack.reads.size(), 1u);
    const ReadBackDevice::Read& read = m_ReadBack.reads[0];
    // 90 pixels from x 0, cut to the 64 the texture has; 32 of the 40 rows.
    EXPECT_EQ(read.left, 0);
    EXPECT_EQ(read.width, 64);
    EXPECT_EQ(read.bottom, 4);
    EXPECT_EQ(read.height, 32);

    Texture2D* wide = Target(128, 8, kTexFormatRGBA32);
    wide->ReadPixels(0, -10, 0, 100, 8, 3, 0, false, false);
    EXPECT_EQ(m_ReadBack.reads[1].width, 90);
    EXPECT_EQ(PixelOf(*wide, 3, 0).r, 0);
    EXPECT_EQ(PixelOf(*wide, 92, 7).r, 89);
}

TEST_F(ReadPixelsTest, FlippingMirrorsOnlyTheWrittenRows)
{
    Texture2D* texture = Target(8, 8, kTexFormatRGBA32);
    texture->ReadPixels(0, 0, 10, 4, 3, 2, 1, true, false);
    // Rows 1 to 3 hold source rows 12, 11, 10 from the bottom; row 0 keeps the fill.
    EXPECT_EQ(PixelOf(*texture, 2, 1).g, 12);
    EXPECT_EQ(PixelOf(*texture, 2, 3).g, 10);
    EXPECT_EQ(PixelOf(*texture, 2, 0).g, 205);
    EXPECT_EQ(PixelOf(*texture, 6, 1).g, 205);
}

TEST_F(ReadPixelsTest, RecalculatingMipmapsRebuildsTheLowerLevels)
{
    Texture2D* texture = Target(4, 4, kTexFormatRGBA32, Texture2D::kStorageMipmaps);
    texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, true);
    ColorRGBA32 smallest;
    ASSERT_TRUE(texture->GetPixelsBlock32(0, 0, 1, 1, 2, &smallest, 0));
    // The average of source x 0..3 and y 0..3.
    EXPECT_NEAR(smallest.r, 2, 1);
    EXPECT_NEAR(smallest.g, 2, 1);
}

TEST_F(ReadPixelsTest, RefusalsReadNothing)
{
    struct Case
    {
        int image, sourceX, width, height, destinationX, destinationY, format;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, 4, 4, -1, 0, kTexFormatRGBA32, "Trying to read pixels out of bounds"},
        {0, 0, 4, 4, 8, 0, kTexFormatRGBA32, "Trying to read pixels out of bounds"},
        {0, 0, 4, 4, 0, 8, kTexFormatRGBA32, "Trying to read pixels out of bounds"},
        {0, 0, -1, 4, 0, 0, kTexFormatRGBA32, "Negative read pixels rectangle width"},
        {0, 0, 4, -1, 0, 0, kTexFormatRGBA32, "Negative read pixels rectangle height"},
        {1, 0, 4, 4, 0, 0, kTexFormatRGBA32,
         "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {0, 0, 4, 4, 0, 0, kTexFormatRGB565,
         "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, "
         "RGBAFloat or RGBAHalf"},
        {0, 0, 4, 4, 0, 0, kTexFormatAlpha8,
         "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, "
         "RGBAFloat or RGBAHalf"},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Target(8, 8, c.format);
        ScopedLogCapture capture;
        texture->ReadPixels(c.image, c.sourceX, 0, c.width, c.height, c.destinationX,
                            c.destinationY, false, false);
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
        EXPECT_TRUE(m_ReadBack.reads.empty()) << c.message;
    }
}

TEST_F(ReadPixelsTest, ReadingTheBackBufferOutsideAFrameIsReportedButDone)
{
    Texture2D* texture = Target(4, 4, kTexFormatRGBA32);
    m_ReadBack.Leave();
    ASSERT_TRUE(m_ReadBack.ActiveSurfaceIsBackBuffer());
    ScopedLogCapture capture;
    texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(capture.Contains("ReadPixels was called to read pixels from system frame buffer, "
                                 "while not inside drawing frame."));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_EQ(m_ReadBack.reads.size(), 1u);
}
