#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kVertex = "#version 300 es\nlayout(location = 0) in vec4 p;\n"
                            "void main() { gl_Position = p; }\n";
const char* const kFragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                              "void main() { c = vec4(1.0); }\n";
// Compiles, but reads a varying the vertex stage does not write: the link fails.
const char* const kUnmatchedFragment = "#version 300 es\nprecision mediump float;\n"
                                       "in vec3 missing;\nout vec4 c;\n"
                                       "void main() { c = vec4(missing, 1.0); }\n";

using GlslCompileTest = GlesContextTest;
} // namespace

TEST_F(GlslCompileTest, ValidStagesLinkIntoAProgram)
{
    std::uint32_t vertex = CompileShader(m_Layer, kGlslStageVertex, kVertex);
    std::uint32_t fragment = CompileShader(m_Layer, kGlslStageFragment, kFragment);
    ASSERT_TRUE(CheckShaderCompiled(m_Layer, vertex));
    ASSERT_TRUE(CheckShaderCompiled(m_Layer, fragment));
    std::uint32_t program = CreateProgram(m_Layer, vertex, 0, 0, 0, fragment);
    LinkProgram(m_Layer, program);
    EXPECT_TRUE(CheckProgramLinked(m_Layer, program));
    DeleteShader(m_Layer, vertex);
    EXPECT_EQ(vertex, kDeletedGLName);
    DeleteShader(m_Layer, vertex);
    DeleteShader(m_Layer, fragment);
    m_Layer.DeleteProgram(program);
    EXPECT_TRUE(GLES_CHECK("Program"));
}

TEST_F(GlslCompileTest, CompileFailurePrintsTheInfoLogAndDeletesTheShader)
{
    ScopedLogCapture capture;
    std::uint32_t shader =
        CompileShader(m_Layer, kGlslStageFragment, "#version 300 es\nvoid main() { nonsense; }\n");
    EXPECT_FALSE(CheckShaderCompiled(m_Layer, shader));
    EXPECT_EQ(shader, kDeletedGLName);
    EXPECT_NE(capture.ConsoleText().find("nonsense"), std::string::npos) << capture.ConsoleText();
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

TEST_F(GlslCompileTest, LinkFailureOfTheCurrentProgramLeavesNoneBound)
{
    std::uint32_t vertex = CompileShader(m_Layer, kGlslStageVertex, kVertex);
    std::uint32_t fragment = CompileShader(m_Layer, kGlslStageFragment, kUnmatchedFragment);
    ASSERT_TRUE(CheckShaderCompiled(m_Layer, fragment));
    std::uint32_t program = CreateProgram(m_Layer, vertex, 0, 0, 0, fragment);
    m_Layer.UseProgram(program);
    LinkProgram(m_Layer, program);
    ScopedLogCapture capture;
    EXPECT_FALSE(CheckProgramLinked(m_Layer, program));
    EXPECT_EQ(program, kDeletedGLName);
    EXPECT_EQ(m_Layer.CurrentProgram(), 0u);
    EXPECT_EQ(m_Layer.GetInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_TRUE(capture.Contains("-------- GLSL link error: "));
    DeleteShader(m_Layer, vertex);
    DeleteShader(m_Layer, fragment);
    GLES_CHECK(nullptr);
}

TEST(BlitProgramSource, FollowsTheContextLevel)
{
    const std::string es2 = BlitFragmentSource(kLevelES20, kBlitOpaque, false);
    EXPECT_EQ(es2.rfind("\n#define ATTRIBUTE_IN attribute\n", 0), 0u) << es2;
    EXPECT_NE(es2.find("#define FRAG_COLOR gl_FragColor"), std::string::npos);
    EXPECT_NE(es2.find("FRAG_COLOR = vec4(c.rgb, 1.0);"), std::string::npos);

    const std::string es3 = BlitFragmentSource(kLevelES30, kBlitKeepAlpha, true);
    EXPECT_EQ(es3.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es3.find("#define DECLARE_FRAG_COLOR out vec4 fragColor"), std::string::npos);
    EXPECT_NE(es3.find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"), std::string::npos);
    EXPECT_EQ(BlitVertexSource(kLevelGL45).rfind("#version 150\n", 0), 0u);
}

TEST_F(GlslCompileTest, BlitProgramIsMadeOnce)
{
    BlitProgramGLES blit;
    ASSERT_TRUE(EnsureBlitProgram(m_Layer, blit, kBlitOpaque, false));
    const std::uint32_t first = blit.program;
    GLint linked = 0;
    m_Layer.gl.glGetProgramiv(first, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, 1);
    EXPECT_GE(blit.textureLocation, 0);
    EXPECT_GE(blit.uvOffsetAndScaleLocation, 0);
    EXPECT_TRUE(EnsureBlitProgram(m_Layer, blit, kBlitKeepAlpha, true));
    EXPECT_EQ(blit.program, first);
    DestroyBlitProgram(m_Layer, blit);
    EXPECT_EQ(blit.program, 0u);
    EXPECT_TRUE(GLES_CHECK("Blit"));
}
