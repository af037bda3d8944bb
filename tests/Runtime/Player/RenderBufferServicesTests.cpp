#include "Runtime/Player/RenderBufferServices.h"

#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace
{
class RenderBufferServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderingApiSelection();
        const int list[] = {apiOpenGLES3};
        ASSERT_TRUE(SelectRenderingApi(list, 1));
        ASSERT_EQ(VeltaSelectedRenderingAPI(), apiOpenGLES3);
    }
    void TearDown() override { ResetRenderingApiSelection(); }

    static constexpr RenderBufferDesc kDesc{32, 16, 1, 1, 1};
};
} // namespace

TEST_F(RenderBufferServicesTest, GlObjectIsWrappedUnderOneReusedTextureId)
{
    RenderSurfaceBase* surface =
        CreateSurfaceFromGLObject(nullptr, true, 7, false, 1, 0x8058, kDesc);
    ASSERT_NE(surface, nullptr);
    const TextureID id = surface->textureID;
    ASSERT_NE(id, 0u);
    const GlesTextureObject* entry = GlesLookupTextureId(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->glName, 7u);
    EXPECT_EQ(entry->glTarget, static_cast<std::uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(surface->width, 32);
    EXPECT_EQ(surface->height, 16);
    EXPECT_EQ(GlesSurfaceFormat(surface), 0x8058);
    EXPECT_TRUE(surface->colorSurface);
    EXPECT_TRUE(surface->backBuffer);

    // Rewrapping another object keeps the id and points it at the new object.
    const RenderBufferDesc larger{64, 64, 1, 4, 1};
    EXPECT_EQ(CreateSurfaceFromGLObject(surface, true, 9, true, 4, 0x8058, larger), surface);
    EXPECT_EQ(surface->textureID, id);
    EXPECT_EQ(GlesLookupTextureId(id)->glName, 9u);
    EXPECT_EQ(GlesLookupTextureId(id)->glTarget, static_cast<std::uint32_t>(GL_RENDERBUFFER));
    EXPECT_EQ(surface->samples, 4);

    DestroySurface(surface);
    EXPECT_EQ(GlesLookupTextureId(id), nullptr);
}

TEST_F(RenderBufferServicesTest, EmptySurfaceDropsTheStorageOfAnExistingOne)
{
    RenderSurfaceBase* surface =
        CreateSurfaceFromGLObject(nullptr, false, 5, true, 2, 0x88F0, kDesc);
    const TextureID id = surface->textureID;
    EXPECT_EQ(CreateEmptySurface(surface, false, RenderBufferDesc{8, 4, 1, 1, 1}), surface);
    EXPECT_EQ(surface->textureID, 0u);
    EXPECT_EQ(GlesLookupTextureId(id), nullptr);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(GlesSurfaceFormat(surface), kGlesSurfaceFormatNone);
    EXPECT_EQ(surface->width, 8);
    EXPECT_FALSE(surface->colorSurface);
    DestroySurface(surface);

    // A null GL name wraps nothing: a surface without storage.
    RenderSurfaceBase* empty = CreateSurfaceFromGLObject(nullptr, true, 0, true, 1, 0x8058, kDesc);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->textureID, 0u);
    DestroySurface(empty);
    DestroySurface(nullptr);
}

TEST_F(RenderBufferServicesTest, WithoutAGlesApiNothingIsMade)
{
    ResetRenderingApiSelection();
    EXPECT_EQ(CreateSurfaceFromGLObject(nullptr, true, 7, false, 1, 0x8058, kDesc), nullptr);
    EXPECT_EQ(CreateEmptySurface(nullptr, true, kDesc), nullptr);
}

TEST(RenderBufferSettingsTest, AntiAliasingIsClampedToZeroToFour)
{
    const std::pair<int, int> cases[] = {{8, 4}, {4, 4}, {2, 2}, {0, 0}, {-1, 0}, {1000, 4}};
    for (const auto& [given, expected] : cases)
    {
        EXPECT_EQ(ClampQualityAntiAliasing(given), expected) << given;
        EXPECT_EQ(GetQualityAntiAliasing(given), expected) << given;
    }
}

TEST(RenderBufferSettingsTest, WithoutPlayerSettingsDepthStaysOnAndColourIsGamma)
{
    EXPECT_FALSE(GetDisableDepthAndStencilBuffers());
    EXPECT_FALSE(IsLinearColorSpace());
    EXPECT_FALSE(IsScreenshotPending());
}
