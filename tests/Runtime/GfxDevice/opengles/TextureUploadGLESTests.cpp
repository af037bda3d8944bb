#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
class TextureUploadTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        DeleteTexture(m_Layer, m_Record.name);
        EXPECT_TRUE(GLES_CHECK("Texture upload"));
        GlesContextTest::TearDown();
    }

    TextureGLES& Record(GLenum target)
    {
        m_Record.name = GenTexture(m_Layer);
        m_Record.target = target;
        return m_Record;
    }

    std::vector<std::uint8_t> Read(GLenum imageTarget, int width, int height, int level = 0)
    {
        return ReadTextureImage(m_Layer, m_Record.name, imageTarget, width, height, level);
    }

    TextureGLES m_Record;
};
} // namespace

TEST_F(TextureUploadTest, FormatsTheContextCannotTakeAreSubstituted)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsTextureFormat[kTexFormatETC_RGB4] = false;
    caps.supportsTextureFormat[24] = false;
    caps.supportsTextureFormat[kTexFormatRGBAHalf] = true;
    caps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    caps.supportsTextureFormat[kTexFormatRGBAFloat] = true;
    caps.supportsTextureFormat[kTexFormatBGRA32] = false;
    struct Case
    {
        TextureFormat from, to;
    };
    const Case cases[] = {
        {kTexFormatARGB32, kTexFormatRGBA32},      {kTexFormatARGB4444, kTexFormatRGBA4444},
        {kTexFormatBGR24, kTexFormatRGB24},        {kTexFormatETC_RGB4, kTexFormatRGBA32},
        {24, kTexFormatRGBAHalf},                  {kTexFormatARGBFloat, kTexFormatRGBAFloat},
        {kTexFormatBGRA32, kTexFormatRGBA32},      {kTexFormatRGBA32, kTexFormatRGBA32},
        {kTexFormatAlpha8, kTexFormatAlpha8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteUploadFormatGLES(c.from), c.to) << "format " << c.from;

    // Alpha-only on a desktop context that cannot swizzle.
    caps.gles.isESForFormats = false;
    caps.gles.textureSwizzleMode = 0;
    EXPECT_EQ(SubstituteUploadFormatGLES(kTexFormatAlpha8), kTexFormatRGBA32);
    caps.supportsTextureFormat[kTexFormatRGBAHalf] = false;
    EXPECT_EQ(SubstituteUploadFormatGLES(24), kTexFormatRGBA32);
}

TEST_F(TextureUploadTest, UnsupportedETCIsDecompressedWithOneWarning)
{
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC_RGB4] = false;
    // One block in individual mode: base colours 0x88, 0x44, 0x00, table 0, every index 0 (+2).
    const std::array<std::uint8_t, 8> block = {0x88, 0x44, 0x00, 0x00, 0, 0, 0, 0};
    ScopedLogCapture capture(true);
    TextureGLES& record = Record(GL_TEXTURE_2D);
    EXPECT_EQ(UploadTextureLevelsGLES(m_Layer, record, kTexFormatETC_RGB4, block.data(), 0, 4, 4, 1,
                                      1, false),
              64);
    EXPECT_EQ(record.format, std::uint32_t(kGLFormatRGBA8));
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("WARNING: ETC texture format is not supported, decompressing texture"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("decompressing", console.find("decompressing") + 1), std::string::npos);
    const std::vector<std::uint8_t> pixels = Read(GL_TEXTURE_2D, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4),
                  (std::vector<std::uint8_t>{138, 70, 2, 255}))
            << "pixel " << i;
}

TEST_F(TextureUploadTest, UnsupportedASTCIsDecodedByTheCodecLibrary)
{
    const TextureFormat astc6x6 = 50;
    GetGraphicsCaps().supportsTextureFormat[astc6x6] = false;
    // One constant-colour block of 6 x 6 texels holding (0x40, 0x80, 0xC0, 0xFF).
    const std::array<std::uint8_t, 16> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0x40, 0x40, 0x80, 0x80, 0xC0, 0xC0, 0xFF, 0xFF};
    ScopedLogCapture capture(true);
    TextureGLES& record = Record(GL_TEXTURE_2D);
    UploadTextureLevelsGLES(m_Layer, record, astc6x6, block.data(), 0, 6, 6, 1, 1, false);
    EXPECT_EQ(record.format, std::uint32_t(kGLFormatRGBA8));
    EXPECT_NE(capture.ConsoleText().find(
                  "WARNING: ASTC texture format is not supported, decompressing texture"),
              std::string::npos)
        << capture.ConsoleText();
    const std::vector<std::uint8_t> pixels = Read(GL_TEXTURE_2D, 6, 6);
    for (int i = 0; i < 36; ++i)
        ASSERT_EQ(std::vector<std::uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4),
                  (std::vector<std::uint8_t>{0x40, 0x80, 0xC0, 0xFF}))
            << "pixel " << i;
}

TEST_F(TextureUploadTest, UnsupportedPVRTCIsDecompressedWithOneWarning)
{
    // The rasteriser cannot sample PVRTC. Four identical 4-bit blocks: colour A opaque
    // (red 8 and green 16 of 5 bits, blue 12 of 4), colour B opaque white; texel (1, 0) takes code 3
    // (all B), every other texel code 0 (all A).
    GetGraphicsCaps().supportsTextureFormat[kTexFormatPVRTC_RGB4] = false;
    const std::uint32_t colours = 0x8000u | (8u << 10) | (16u << 5) | (12u << 1) | 0xFFFF0000u;
    std::vector<std::uint8_t> blocks;
    for (int block = 0; block < 4; ++block)
        for (std::uint32_t word : {3u << 2, colours})
            for (int shift = 0; shift < 32; shift += 8)
                blocks.push_back(std::uint8_t(word >> shift));
    ScopedLogCapture capture(true);
    TextureGLES& record = Record(GL_TEXTURE_2D);
    EXPECT_EQ(UploadTextureLevelsGLES(m_Layer, record, kTexFormatPVRTC_RGB4, blocks.data(), 0, 8,
                                      8, 1, 1, false),
              256);
    EXPECT_EQ(record.format, std::uint32_t(kGLFormatRGBA8));
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("WARNING: PVRTC texture format is not supported, decompressing texture"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("decompressing", console.find("decompressing") + 1), std::string::npos);
    const std::vector<std::uint8_t> pixels = Read(GL_TEXTURE_2D, 8, 8);
    for (int i = 0; i < 64; ++i)
    {
        const bool allB = i % 4 == 1 && (i / 8) % 4 == 0;
        const std::vector<std::uint8_t> expected =
            allB ? std::vector<std::uint8_t>{255, 255, 255, 255}
                 : std::vector<std::uint8_t>{66, 132, 206, 255};
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4),
                  expected)
            << "pixel " << i;
    }
}

TEST_F(TextureUploadTest, ConvertedLevelsReadBackInTheirNewFormat)
{
    // ARGB32 bytes A, R, G, B: a 2 x 2 level 0 and a 1 x 1 level 1.
    const std::vector<std::uint8_t> data = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255,
                                            128, 10, 20, 30, 255, 1, 2, 3};
    TextureGLES& record = Record(GL_TEXTURE_2D);
    EXPECT_EQ(UploadTextureLevelsGLES(m_Layer, record, kTexFormatARGB32, data.data(), 0, 2, 2, 1, 2,
                                      false),
              20);
    EXPECT_EQ(record.mipCount, 2);
    EXPECT_EQ(Read(GL_TEXTURE_2D, 2, 2),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30,
                                         128}));
    EXPECT_EQ(Read(GL_TEXTURE_2D, 1, 1, 1), (std::vector<std::uint8_t>{1, 2, 3, 255}));

    // A converted rectangle into level 0.
    const std::array<std::uint8_t, 4> grey = {64, 90, 90, 90};
    UploadTextureRectGLES(m_Layer, record.name, kTexFormatARGB32, grey.data(), 0, 0, 0, 1, 1, false);
    const std::vector<std::uint8_t> after = Read(GL_TEXTURE_2D, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 4),
              (std::vector<std::uint8_t>{90, 90, 90, 64}));
}

TEST_F(TextureUploadTest, CubeFacesAdvanceByTheLayerStride)
{
    std::vector<std::uint8_t> faces;
    for (std::uint8_t face = 0; face < 6; ++face)
        faces.insert(faces.end(), {std::uint8_t(face * 40), 0, 0, 255, 9, 9, 9, 9});
    TextureGLES& record = Record(GL_TEXTURE_CUBE_MAP);
    UploadTextureLevelsGLES(m_Layer, record, kTexFormatRGBA32, faces.data(), 8, 1, 1, 1, 1, false);
    EXPECT_EQ(record.depth, 6);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Read(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 1, 1),
                  (std::vector<std::uint8_t>{std::uint8_t(face * 40), 0, 0, 255}))
            << "face " << face;
}
