#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
class StateCacheTest : public GlesContextTest
{
protected:
    GLuint MakeProgram()
    {
        GLuint program = m_Layer.gl.glCreateProgram();
        EXPECT_NE(program, 0u);
        return program;
    }
};
} // namespace

TEST_F(StateCacheTest, RepeatedProgramMakesOneCall)
{
    GLuint program = MakeProgram();
    CountGlCalls<&GLEntryPoints::glUseProgram>(m_Layer.gl);
    m_Layer.UseProgram(program);
    m_Layer.UseProgram(program);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUseProgram>(), 1);
    m_Layer.DeleteProgram(program);
    EXPECT_EQ(program, kDeletedGLName);
    EXPECT_EQ(m_Layer.CurrentProgram(), 0u);
    EXPECT_EQ(m_Layer.GetInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(StateCacheTest, EveryCallIsMadeUntilTheCacheIsReset)
{
    CallLayerGLES fresh;
    fresh.Init(kLevelES30);
    CountGlCalls<&GLEntryPoints::glEnable>(fresh.gl);
    fresh.Enable(kGlesCapBlend);
    fresh.Enable(kGlesCapBlend);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glEnable>(), 2);
    fresh.ResetState();
    ResetGlCallCount<&GLEntryPoints::glEnable>();
    fresh.Enable(kGlesCapBlend);
    fresh.Enable(kGlesCapBlend);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glEnable>(), 1);
    SetCurrentCallLayerGLES(&m_Layer);
}

TEST_F(StateCacheTest, CapabilitiesFollowTheCacheAndGl)
{
    CountGlCalls<&GLEntryPoints::glDisable>(m_Layer.gl);
    // ResetState leaves the depth test on and blending off.
    m_Layer.Disable(kGlesCapBlend);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glDisable>(), 0);
    m_Layer.Disable(kGlesCapDepthTest);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glDisable>(), 1);
    EXPECT_FALSE(m_Layer.gl.glIsEnabled(GL_DEPTH_TEST));
    m_Layer.Enable(kGlesCapScissorTest);
    EXPECT_TRUE(m_Layer.gl.glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(m_Layer.IsEnabled(kGlesCapScissorTest));
}

TEST_F(StateCacheTest, AlphaOnlyClearLeavesTheColourMaskOpen)
{
    m_Layer.gl.glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
    const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
    m_Layer.Clear(GL_COLOR_BUFFER_BIT, colour, true, 0, 1.0f);
    std::array<GLboolean, 4> mask{};
    auto getBooleanv = reinterpret_cast<PFNGLGETBOOLEANVPROC>(LookupGLFunction("glGetBooleanv"));
    getBooleanv(GL_COLOR_WRITEMASK, mask.data());
    EXPECT_EQ(mask, (std::array<GLboolean, 4>{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
}

TEST_F(StateCacheTest, ClearWritesColourDepthAndStencil)
{
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Layer.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour, false,
                  7, 0.25f);
    std::array<unsigned char, 4> pixel{};
    m_Layer.gl.glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{255, 0, 0, 255}));
    EXPECT_EQ(m_Layer.GetInteger(GL_STENCIL_CLEAR_VALUE), 7);
    GLfloat depth = 0.0f;
    auto getFloatv = reinterpret_cast<PFNGLGETFLOATVPROC>(LookupGLFunction("glGetFloatv"));
    getFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_FLOAT_EQ(depth, 0.25f);
    EXPECT_TRUE(GLES_CHECK("Clear"));
}

TEST_F(StateCacheTest, DeletingABufferUnbindsEveryBindingFirst)
{
    std::uint32_t buffer = m_Layer.CreateBuffer(kGlesBufferArray, 64, nullptr, GL_STATIC_DRAW);
    m_Layer.BindUniformBufferBase(7, buffer);
    GLint bound = 0;
    m_Layer.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 7, &bound);
    ASSERT_EQ(static_cast<std::uint32_t>(bound), buffer);
    m_Layer.DeleteBuffer(buffer);
    EXPECT_EQ(buffer, kDeletedGLName);
    m_Layer.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 7, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(m_Layer.GetInteger(GL_ARRAY_BUFFER_BINDING), 0);
    // A later bind of name 0 must reach GL again: the cache holds 0 now, so it is skipped,
    // and GL agrees.
    EXPECT_TRUE(GLES_CHECK("Delete"));
}

TEST_F(StateCacheTest, ForeignVertexArrayIsRefusedByGl)
{
    GLObjectHandle foreign = m_Layer.GenVertexArray();
    foreign.context = reinterpret_cast<void*>(0x1234);
    ScopedLogCapture capture;
    m_Layer.BindVertexArray(foreign);
    EXPECT_FALSE(GLES_CHECK("Bind"));
    EXPECT_TRUE(capture.Contains("GL_INVALID_OPERATION"));
}

TEST_F(StateCacheTest, RepeatedVertexAttributeMakesNoPointerCall)
{
    std::uint32_t buffer = m_Layer.CreateBuffer(kGlesBufferArray, 64, nullptr, GL_STATIC_DRAW);
    CountGlCalls<&GLEntryPoints::glVertexAttribPointer>(m_Layer.gl);
    CountGlCalls<&GLEntryPoints::glEnableVertexAttribArray>(m_Layer.gl);
    m_Layer.SetVertexAttribute(0, buffer, 0, 3, GL_FLOAT, 12, 0);
    m_Layer.SetVertexAttribute(0, buffer, 0, 3, GL_FLOAT, 12, 0);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glVertexAttribPointer>(), 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glEnableVertexAttribArray>(), 1);
    m_Layer.SetVertexAttribute(0, buffer, 1, 3, GL_UNSIGNED_BYTE, 12, 0);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glVertexAttribPointer>(), 2);
    m_Layer.DeleteBuffer(buffer);
}

TEST_F(StateCacheTest, BaseVertexIsDroppedWithoutBaseVertexDraws)
{
    m_Layer.MutableFeatures().hasDrawBaseVertex = false;
    CountGlCalls<&GLEntryPoints::glDrawElements>(m_Layer.gl);
    CountGlCalls<&GLEntryPoints::glDrawElementsBaseVertex>(m_Layer.gl);
    const std::uint16_t indices[3] = {0, 1, 2};
    std::uint32_t buffer =
        m_Layer.CreateBuffer(kGlesBufferElementArray, sizeof indices, indices, GL_STATIC_DRAW);
    m_Layer.DrawElements(kGlesTopologyTriangles, 0, 3, 5, 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glDrawElements>(), 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glDrawElementsBaseVertex>(), 0);

    m_Layer.MutableFeatures().hasDrawBaseVertex = true;
    m_Layer.DrawElements(kGlesTopologyTriangles, 0, 3, 5, 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glDrawElementsBaseVertex>(), 1);
    m_Layer.DeleteBuffer(buffer);
}

TEST_F(StateCacheTest, TextureBindingsAreCachedPerUnit)
{
    GLuint textures[2] = {};
    m_Layer.gl.glGenTextures(2, textures);
    CountGlCalls<&GLEntryPoints::glBindTexture>(m_Layer.gl);
    m_Layer.SetActiveTexture(1);
    m_Layer.BindTexture(textures[0], GL_TEXTURE_2D);
    m_Layer.SetActiveTexture(2);
    m_Layer.BindTexture(textures[1], GL_TEXTURE_2D);
    m_Layer.SetActiveTexture(1);
    m_Layer.BindTexture(textures[0], GL_TEXTURE_2D);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glBindTexture>(), 2);
    EXPECT_EQ(m_Layer.GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    m_Layer.gl.glDeleteTextures(2, textures);
}
