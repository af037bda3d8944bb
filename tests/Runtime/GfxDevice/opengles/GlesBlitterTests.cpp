#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlEntryPointLoader.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
constexpr std::array<std::uint8_t, 4> kTexel = {10, 200, 30, 128};

std::uint32_t MakeUniformTexture(GLEntryPoints& gl)
{
    std::array<std::uint8_t, 16> texels;
    for (int i = 0; i < 4; ++i)
        std::copy(kTexel.begin(), kTexel.end(), texels.begin() + 4 * i);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

void ExpectEveryPixelIsTheTexel(GLEntryPoints& gl, int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(pixels[i + c], kTexel[c], 1) << "pixel " << i / 4 << " channel " << c;
}
} // namespace

TEST_F(GlesDeviceTest, TheBlitterDrawsThroughTheDeviceAndForgetsItsStateObjects)
{
    GLuint texture = MakeUniformTexture(GL());
    GfxBlendState additive;
    additive.renderTargets[0].dstBlend = kBlendOne;
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(additive));
    ASSERT_TRUE(GlesDrawTextureOverTarget(texture));
    ExpectEveryPixelIsTheTexel(GL(), kWidth, kHeight);
    EXPECT_EQ(m_Device->State().blendState, nullptr);
    // The next bind applies everything again.
    m_Device->BindBlendStateObject(m_Device->MakeBlendStateObject(additive));
    EXPECT_EQ(GL().glIsEnabled(GL_BLEND), GL_TRUE);
    GL().glDeleteTextures(1, &texture);
}

TEST(GlesBlitter, DrawsOnAContextWithoutADevice)
{
    static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    ASSERT_NE(display, nullptr);
    auto context = GlContext::Create(*display, 3, nullptr);
    auto drawable = GlDrawable::Create(*display, nullptr, 8, 8);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(drawable, nullptr);
    ASSERT_TRUE(context->SetDrawable(drawable.get()));
    ASSERT_TRUE(context->MakeCurrent());
    SetCurrentCallLayerGLES(nullptr);
    CallLayerGLES raw;
    LoadEntryPoints(raw, kLevelES30, LookupGLFunction);
    GLuint texture = MakeUniformTexture(raw.gl);
    raw.gl.glViewport(0, 0, 8, 8);
    ASSERT_TRUE(GlesDrawTextureOverTarget(texture));
    ExpectEveryPixelIsTheTexel(raw.gl, 8, 8);
    // Again on the same context: the program made the first time serves.
    ASSERT_TRUE(GlesDrawTextureOverTarget(texture));
    raw.gl.glDeleteTextures(1, &texture);
    GlContext::ClearCurrent();
}

TEST(GlesBlitter, RefusesWithoutAContext)
{
    GlContext::ClearCurrent();
    EXPECT_FALSE(GlesDrawTextureOverTarget(1));
}
