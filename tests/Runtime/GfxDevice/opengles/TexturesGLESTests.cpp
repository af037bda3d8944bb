#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
class TexturesTest : public GlesContextTest
{
protected:
    std::vector<std::uint8_t> ReadTexture(std::uint32_t texture, int width, int height)
    {
        return ReadTextureImage(m_Layer, texture, GL_TEXTURE_2D, width, height);
    }

    GLFormatDesc Desc(GLFormatGLES row) const { return m_Layer.Translation().GetGLFormatDesc(row); }
};

struct TexImage2DCall
{
    static inline GLenum internalFormat = 0;
    static inline int calls = 0;
    static void GL_APIENTRY Record(GLenum, GLint, GLint internal, GLsizei, GLsizei, GLint, GLenum,
                                   GLenum, const void*)
    {
        internalFormat = GLenum(internal);
        ++calls;
    }
};

struct CopyImageCall
{
    struct Args
    {
        int sourceLevel, sourceZ, destinationLevel, destinationZ, width, height, depth;
    };
    static inline std::vector<Args> calls;
    static void GL_APIENTRY Record(GLuint, GLenum, GLint sourceLevel, GLint, GLint, GLint sourceZ,
                                   GLuint, GLenum, GLint destinationLevel, GLint, GLint,
                                   GLint destinationZ, GLsizei width, GLsizei height,
                                   GLsizei depth)
    {
        calls.push_back({sourceLevel, sourceZ, destinationLevel, destinationZ, width, height, depth});
    }
};

void GL_APIENTRY TileOf256(GLenum, GLenum, GLenum, GLsizei, GLint* value)
{
    *value = 256;
}
} // namespace

TEST_F(TexturesTest, KeptLevelsStopAtTheFormatsSmallestBlock)
{
    struct Case
    {
        GLFormatGLES row;
        int dimension;
        int levels;
        int kept;
    };
    const Case cases[] = {
        {kGLFormatPVRTC_RGB2, kTexDim2D, 11, 7}, // 1024 down to 16
        {GLFormatGLES(52), kTexDim2D, 11, 8},    // 4-bit rows stop at 8 on 2D
        {GLFormatGLES(52), kTexDimCube, 11, 7},  // and at 16 elsewhere
        {kGLFormatETC1, kTexDim2D, 8, 6},        // ETC: 4 x 4 blocks
        {kGLFormatRGBA8, kTexDim2D, 8, 8},
        {kGLFormatPVRTC_RGB2, kTexDim2D, 4, 1},  // fewer levels than the block needs
        {kGLFormatRGBA8, kTexDim2D, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptTextureLevels(Desc(c.row), c.row, c.dimension, c.levels), c.kept)
            << "row " << c.row << " levels " << c.levels;
}

TEST_F(TexturesTest, StorageKeepsTheChainAndRestoresTheBinding)
{
    GLuint other = GenTexture(m_Layer);
    m_Layer.SetActiveTexture(2);
    m_Layer.BindTexture(other, GL_TEXTURE_2D);

    GLuint texture = GenTexture(m_Layer);
    CountGlCalls<&GLEntryPoints::glTexStorage2D>(m_Layer.gl);
    EXPECT_EQ(AllocateTextureStorage(m_Layer, texture, GL_TEXTURE_2D, kGLFormatRGBA8, 8, 128, 128, 1),
              8);
    EXPECT_EQ(m_Layer.ActiveTextureUnit(), 2);
    EXPECT_EQ(m_Layer.GetInteger(GL_TEXTURE_BINDING_2D), GLint(other));

    m_Layer.BindTexture(texture, GL_TEXTURE_2D);
    EXPECT_EQ(m_Layer.GetInteger(GL_TEXTURE_BINDING_2D), GLint(texture));
    GLint maxLevel = 0;
    m_Layer.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 7);
    m_Layer.BindTexture(other, GL_TEXTURE_2D);

    // GL reports the texture immutable now: a second allocation changes nothing.
    EXPECT_EQ(AllocateTextureStorage(m_Layer, texture, GL_TEXTURE_2D, kGLFormatRGBA8, 8, 64, 64, 1),
              8);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glTexStorage2D>(), 1);
    DeleteTexture(m_Layer, texture);
    DeleteTexture(m_Layer, other);
    EXPECT_TRUE(GLES_CHECK("Texture storage"));
}

TEST_F(TexturesTest, UploadedImagesAndRectanglesReadBack)
{
    const std::array<std::uint8_t, 16> image = {255, 0, 0, 255, 0, 255, 0, 255,
                                                0,   0, 255, 255, 255, 255, 255, 255};
    GLuint texture = CreateTexture(m_Layer, GL_TEXTURE_2D, kGLFormatRGBA8, 1, 2, 2, 1);
    UploadTextureImage(m_Layer, texture, GL_TEXTURE_2D, 0, kGLFormatRGBA8, 0, 2, 2, 1, 16,
                       image.data());
    const std::array<std::uint8_t, 4> grey = {128, 128, 128, 128};
    UploadTextureSubImage(m_Layer, texture, GL_TEXTURE_2D, kGLFormatRGBA8, 0, 1, 1, 0, 1, 1, 1, 4,
                          grey.data());
    const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255,
                                                0, 0, 255, 255, 128, 128, 128, 128};
    EXPECT_EQ(ReadTexture(texture, 2, 2), expected);
    DeleteTexture(m_Layer, texture);
    EXPECT_TRUE(GLES_CHECK("Texture upload"));
}

TEST_F(TexturesTest, OpenGLES2UsesTheExternalFormatAsInternalFormat)
{
    CallLayerGLES es2;
    ASSERT_EQ(es2.Init(kLevelES20), kLevelES20);
    es2.ResetState();
    ASSERT_FALSE(es2.Translation().GetGLFormatDesc(kGLFormatRGBA8).flags & kGLFormatImmutable);
    auto original = es2.gl.glTexImage2D;
    es2.gl.glTexImage2D = &TexImage2DCall::Record;
    GLuint texture = GenTexture(es2);
    UploadTextureImage(es2, texture, GL_TEXTURE_2D, 0, kGLFormatRGBA8, 0, 1, 1, 1, 4, nullptr);
    EXPECT_EQ(TexImage2DCall::internalFormat, GLenum(GL_RGBA));
    es2.gl.glTexImage2D = original;
    DeleteTexture(es2, texture);
    // Back to the fixture's layer and record.
    m_Layer.Init(kLevelES31AEP);
    m_Layer.ResetState();
}

TEST_F(TexturesTest, DeletingUnbindsEveryUnitAndRestoresTheActiveOne)
{
    GLuint texture = GenTexture(m_Layer);
    BindTextureOnUnit(m_Layer, 0, texture, GL_TEXTURE_2D);
    BindTextureOnUnit(m_Layer, 3, texture, GL_TEXTURE_2D);
    m_Layer.SetActiveTexture(1);
    GLuint deleted = texture;
    DeleteTexture(m_Layer, deleted);
    EXPECT_EQ(deleted, kDeletedGLName);
    EXPECT_EQ(m_Layer.ActiveTextureUnit(), 1);
    EXPECT_EQ(m_Layer.BoundTexture(0), 0u);
    EXPECT_EQ(m_Layer.BoundTexture(3), 0u);
    EXPECT_EQ(m_Layer.GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    m_Layer.SetActiveTexture(3);
    EXPECT_EQ(m_Layer.GetInteger(GL_TEXTURE_BINDING_2D), 0);

    std::uint32_t none = 0;
    DeleteTexture(m_Layer, none);
    EXPECT_EQ(none, 0u);
}

TEST_F(TexturesTest, CopiesEverySliceAndLevelAtHalvedSizes)
{
    GetGraphicsCaps().gles.hasCopyImage = true;
    auto original = m_Layer.gl.glCopyImageSubData;
    m_Layer.gl.glCopyImageSubData = &CopyImageCall::Record;
    CopyImageCall::calls.clear();
    CopyImage(m_Layer, 1, GL_TEXTURE_2D_ARRAY, 1, 0, 0, 2, 2, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 256,
              64, 1, 9, 2);
    ASSERT_EQ(CopyImageCall::calls.size(), 18u);
    const auto& last = CopyImageCall::calls.back();
    EXPECT_EQ(last.sourceLevel, 9);
    EXPECT_EQ(last.destinationLevel, 8);
    EXPECT_EQ(last.sourceZ, 3);
    EXPECT_EQ(last.destinationZ, 1);
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.height, 1);
    EXPECT_EQ(CopyImageCall::calls[6].width, 4);
    EXPECT_EQ(CopyImageCall::calls[6].height, 1);

    CopyImageCall::calls.clear();
    CopyImage(m_Layer, 1, GL_TEXTURE_3D, 0, 0, 0, 0, 2, GL_TEXTURE_3D, 0, 0, 0, 0, 8, 8, 8, 3, 1);
    ASSERT_EQ(CopyImageCall::calls.size(), 3u);
    EXPECT_EQ(CopyImageCall::calls[2].depth, 2);

    GetGraphicsCaps().gles.hasCopyImage = false;
    CopyImageCall::calls.clear();
    CopyImage(m_Layer, 1, GL_TEXTURE_2D, 0, 0, 0, 0, 2, GL_TEXTURE_2D, 0, 0, 0, 0, 8, 8, 1, 1, 1);
    EXPECT_TRUE(CopyImageCall::calls.empty());
    m_Layer.gl.glCopyImageSubData = original;
}

TEST_F(TexturesTest, RealImageCopyMovesPixels)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasCopyImage);
    const std::array<std::uint8_t, 4> red = {255, 0, 0, 255};
    GLuint source = CreateTexture(m_Layer, GL_TEXTURE_2D, kGLFormatRGBA8, 1, 1, 1, 1);
    UploadTextureImage(m_Layer, source, GL_TEXTURE_2D, 0, kGLFormatRGBA8, 0, 1, 1, 1, 4, red.data());
    GLuint destination = CreateTexture(m_Layer, GL_TEXTURE_2D, kGLFormatRGBA8, 1, 1, 1, 1);
    CopyImage(m_Layer, source, GL_TEXTURE_2D, 0, 0, 0, 0, destination, GL_TEXTURE_2D, 0, 0, 0, 0,
              1, 1, 1, 1, 1);
    EXPECT_EQ(ReadTexture(destination, 1, 1), std::vector<std::uint8_t>(red.begin(), red.end()));
    DeleteTexture(m_Layer, source);
    DeleteTexture(m_Layer, destination);
    EXPECT_TRUE(GLES_CHECK("Image copy"));
}

TEST_F(TexturesTest, SparseStorageRefusesSizesOffTheTileGrid)
{
    auto original = m_Layer.gl.glGetInternalformativ;
    m_Layer.gl.glGetInternalformativ = &TileOf256;
    CountGlCalls<&GLEntryPoints::glTexStorage2D>(m_Layer.gl);
    ScopedLogCapture capture;
    int tileWidth = 0, tileHeight = 0, sparseLevels = 0;
    EXPECT_FALSE(CreateSparseTexture(m_Layer, GL_TEXTURE_2D, kGLFormatRGBA8, 1, 1000, 256,
                                     tileWidth, tileHeight, sparseLevels));
    EXPECT_TRUE(capture.Contains("Sparse textures on OpenGL must be multiple of tile size. Tile "
                                 "size for this format is 256x256; trying to create texture of "
                                 "size 1000x256"));
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glTexStorage2D>(), 0);
    m_Layer.gl.glGetInternalformativ = original;
}

TEST_F(TexturesTest, InternalCopySamplersAreMadeOncePerKind)
{
    DeviceStateGLES state;
    state.api = &m_Layer;
    GLuint texture = GenTexture(m_Layer);
    SetTextureOnUnit(state, texture, GL_TEXTURE_2D, 1, 1);
    const std::uint32_t bilinearClamp = state.sharedSamplers[1];
    ASSERT_NE(bilinearClamp, 0u);
    EXPECT_EQ(m_Layer.GetInteger(GL_SAMPLER_BINDING), GLint(bilinearClamp));
    EXPECT_EQ(m_Layer.GetInteger(GL_TEXTURE_BINDING_2D), GLint(texture));
    EXPECT_EQ(state.unitsInUse, 2u);
    SetTextureOnUnit(state, texture, GL_TEXTURE_2D, 2, 1);
    EXPECT_EQ(state.sharedSamplers[1], bilinearClamp);
    EXPECT_EQ(state.sharedSamplers[0], 0u);
    EXPECT_EQ(state.textureUnits[2].samplerKind, 1);
    // Kind 4 takes the sampler away again.
    SetTextureOnUnit(state, texture, GL_TEXTURE_2D, 2, 4);
    EXPECT_EQ(m_Layer.GetInteger(GL_SAMPLER_BINDING), 0);
    for (std::uint32_t& sampler : state.sharedSamplers)
        DeleteSampler(m_Layer, sampler);
    DeleteTexture(m_Layer, texture);
    EXPECT_TRUE(GLES_CHECK("Copy samplers"));
}
