#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TranslationGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
GraphicsCaps Es3Caps()
{
    GraphicsCaps caps;
    caps.gles.hasTextureStorage = true;
    caps.hasSRGBReadWrite = true;
    caps.gles.hasPackedDepthStencil = true;
    caps.gles.hasDepth24 = true;
    caps.gles.hasMultisampleBlit = true;
    caps.has3DTextures = true;
    caps.has2DArrayTextures = true;
    caps.gles.textureSwizzleMode = 2;
    return caps;
}
} // namespace

TEST(FixedTranslation, MapsEngineValuesAndMarksWhatGlCannotExpress)
{
    EXPECT_EQ(GetCompareFunction(0), GLenum(GL_ALWAYS));
    EXPECT_EQ(GetCompareFunction(4), GLenum(GL_LEQUAL));
    EXPECT_EQ(GetCompareFunction(9), kGlesUnsupported);
    EXPECT_EQ(GetStencilOperation(7), GLenum(GL_DECR_WRAP));
    EXPECT_EQ(GetBlendFactor(10), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(GetBlendOperation(4), GLenum(GL_MAX));
    EXPECT_EQ(GetBlendOperation(5), kGlesUnsupported);
    EXPECT_EQ(GetBlendOperation(35), GLenum(GL_HSL_LUMINOSITY_KHR));
    EXPECT_EQ(GetBlendOperation(-1), kGlesUnsupported);
    EXPECT_EQ(GetShaderStage(4), GLenum(GL_FRAGMENT_SHADER));
    EXPECT_EQ(GetTopology(2), kGlesUnsupported);
    EXPECT_EQ(GetDrawBuffer(10), GLenum(GL_COLOR_ATTACHMENT7));
    EXPECT_EQ(GetMinFilter(2, false), kGlesUnsupported);
    EXPECT_EQ(GetMinFilter(2, true), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(GetMagFilter(2), GLenum(GL_LINEAR));
    EXPECT_EQ(GetClearMask(3), GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(GetCapability(14), GLenum(GL_STENCIL_TEST));
    EXPECT_EQ(GetBarrierBit(12), GLbitfield(GL_SHADER_STORAGE_BARRIER_BIT));
    EXPECT_EQ(GetSwizzle(8)[0], GLenum(GL_ALPHA));
    EXPECT_EQ(GetSRGBVariant(kGLFormatRGBA8), kGLFormatSRGB8Alpha8);
    EXPECT_EQ(GetSRGBVariant(static_cast<GLFormatGLES>(82)), static_cast<GLFormatGLES>(83));
    EXPECT_EQ(GetSRGBVariant(kGLFormatSRGB8Alpha8), kGLFormatSRGB8Alpha8);
}

TEST(FormatTable, SrgbArgbUsesTheFourChannelSrgbFormat)
{
    TranslationGLES translation;
    translation.Fill(Es3Caps(), kLevelES30);
    const GLFormatGLES row = translation.TextureFormatToGLFormat(kTexFormatARGB32, true);
    EXPECT_EQ(row, kGLFormatSARGB8);
    EXPECT_EQ(translation.GetGLFormatDesc(row).internalFormat, GLenum(GL_SRGB8_ALPHA8));
    EXPECT_EQ(translation.GetGLFormatDesc(row).swizzle, 8u);
    EXPECT_EQ(translation.TextureFormatToGLFormat(21, false), kGLFormatNone);
    EXPECT_EQ(translation.TextureFormatToGLFormat(64, false), kGLFormatNone);
    EXPECT_EQ(translation.RenderTextureFormatToGLFormat(21, false), kGLFormatNone);
    EXPECT_EQ(translation.RenderTextureFormatToGLFormat(kRTFormatARGBHalf, false),
              kGLFormatRGBA16F);
    EXPECT_TRUE(translation.FormatHasDepthAndStencil(translation.DepthFormatToGLFormat(2)));
    EXPECT_TRUE(translation.FormatIsFloat(kGLFormatRGBA16F));
    EXPECT_FALSE(translation.FormatIsInteger(kGLFormatRGBA16F));
}

TEST(FormatTable, Es2WithoutStorageUsesUnsizedSrgb)
{
    struct Case
    {
        bool sRGB;
        GLenum external;
    };
    for (const Case c : {Case{true, GL_SRGB_EXT}, Case{false, GL_RGB}})
    {
        GraphicsCaps caps;
        caps.hasSRGBReadWrite = c.sRGB;
        TranslationGLES translation;
        translation.Fill(caps, kLevelES20);
        const GLFormatDesc& row = translation.GetGLFormatDesc(kGLFormatSRGB8);
        EXPECT_EQ(row.internalFormat, GLenum(GL_SRGB_EXT));
        EXPECT_EQ(row.externalFormat, c.external);
        EXPECT_EQ(translation.GetGLFormatDesc(kGLFormatETC1).internalFormat,
                  GLenum(GL_ETC1_RGB8_OES));
        EXPECT_EQ(translation.GetVertexComponentType(1), GLenum(GL_HALF_FLOAT_OES));
    }
}

TEST(FormatTable, BgraDataFollowsTheSwizzleLevel)
{
    GraphicsCaps caps;
    TranslationGLES translation;
    translation.Fill(caps, kLevelES20);
    EXPECT_EQ(translation.GetGLFormatDesc(kGLFormatBGRA8).externalFormat, GLenum(GL_RGBA));
    EXPECT_EQ(translation.GetGLFormatDesc(kGLFormatBGRA8).swizzle, 6u);
    caps.gles.textureSwizzleMode = 1;
    translation.Fill(caps, kLevelES20);
    EXPECT_EQ(translation.GetGLFormatDesc(kGLFormatBGRA8).externalFormat, GLenum(GL_BGRA_EXT));
    EXPECT_EQ(translation.GetGLFormatDesc(kGLFormatBGRA8).internalFormat, GLenum(GL_BGRA_EXT));
}

TEST(FormatTable, InternalFormatsOfPlatformTexturesFindTheirRow)
{
    EXPECT_EQ(TranslationGLES::GLInternalFormatToGLFormat(GL_RG8), kGLFormatRGBA8);
    EXPECT_EQ(TranslationGLES::GLInternalFormatToGLFormat(GL_DEPTH24_STENCIL8), kGLFormatDepth24);
    EXPECT_EQ(TranslationGLES::GLInternalFormatToGLFormat(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG),
              kGLFormatPVRTC_RGB2);
}

TEST(FormatTable, TargetsAndSamplersFollowTheCapabilities)
{
    TranslationGLES translation;
    translation.Fill(Es3Caps(), kLevelES30);
    EXPECT_EQ(translation.GetTextureTarget(3), GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(translation.GetTextureTarget(6), kGlesUnsupported);
    EXPECT_EQ(translation.GetTextureTarget(8), kGlesUnsupported);
    EXPECT_EQ(translation.TextureTargetToDimension(GL_TEXTURE_CUBE_MAP), 4);
    EXPECT_EQ(translation.TextureTargetToDimension(GL_RENDERBUFFER), -1);
    EXPECT_EQ(translation.SamplerTypeToDimension(GL_SAMPLER_2D_SHADOW), 2);
    EXPECT_EQ(translation.SamplerTypeToDimension(GL_SAMPLER_CUBE_MAP_ARRAY), -1);
    EXPECT_EQ(translation.SamplerTypeToDimension(GL_FLOAT), -1);
    EXPECT_EQ(translation.GetFramebufferTarget(1), GLenum(GL_READ_FRAMEBUFFER));
}

using FormatUploadTest = GlesContextTest;

// Each texture format's row uploads 2 x 2 texels of the engine's byte order and, with the
// row's swizzle, samples as the expected colour on Mesa. (ARGB data is reordered on the CPU
// before upload, so it is not among them.)
TEST_F(FormatUploadTest, RowsUploadAndSampleAsTheEngineExpects)
{
    struct Case
    {
        TextureFormat format;
        std::array<std::uint8_t, 4> texel;
        std::array<std::uint8_t, 4> sampled;
    };
    const Case cases[] = {
        {kTexFormatRGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {kTexFormatBGRA32, {30, 20, 10, 40}, {10, 20, 30, 40}},
        {kTexFormatRGB24, {10, 20, 30, 0}, {10, 20, 30, 255}},
        {kTexFormatAlpha8, {40, 0, 0, 0}, {0, 0, 0, 40}},
        {kTexFormatR8, {10, 0, 0, 0}, {10, 0, 0, 255}},
    };
    const TranslationGLES& translation = m_Layer.Translation();
    GLEntryPoints& gl = m_Layer.gl;
    BlitProgramGLES blit;
    ASSERT_TRUE(EnsureBlitProgram(m_Layer, blit, kBlitKeepAlpha, false));
    for (const Case& c : cases)
    {
        const GLFormatDesc& row =
            translation.GetGLFormatDesc(translation.TextureFormatToGLFormat(c.format, false));
        const int bytes = static_cast<int>(row.size);
        std::vector<std::uint8_t> texels;
        for (int i = 0; i < 4; ++i)
            texels.insert(texels.end(), c.texel.begin(), c.texel.begin() + bytes);
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        m_Layer.SetActiveTexture(0);
        m_Layer.BindTexture(texture, GL_TEXTURE_2D);
        ASSERT_NE(row.flags & kGLFormatImmutable, 0u) << c.format;
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, row.internalFormat, 2, 2);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, row.externalFormat, row.type,
                           texels.data());
        const GLenum* swizzle = GetSwizzle(static_cast<int>(row.swizzle));
        const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                 GL_TEXTURE_SWIZZLE_A};
        for (int i = 0; i < 4; ++i)
            gl.glTexParameteri(GL_TEXTURE_2D, names[i], static_cast<GLint>(swizzle[i]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        DrawBlitFull(m_Layer, blit, texture);
        std::array<std::uint8_t, 4> pixel{};
        gl.glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        EXPECT_EQ(pixel, c.sampled) << "texture format " << c.format;
        gl.glDeleteTextures(1, &texture);
        EXPECT_TRUE(GLES_CHECK("Upload")) << "texture format " << c.format;
    }
    DestroyBlitProgram(m_Layer, blit);
}
