#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// Positions (x, y, z) and colours (r, g, b) per vertex.
const char* const kVertex = "#version 300 es\nlayout(location = 0) in vec3 position;\n"
                            "layout(location = 1) in vec3 colour;\nout vec3 v_Colour;\n"
                            "void main() { v_Colour = colour; gl_Position = vec4(position, 1.0); }\n";
const char* const kFragment = "#version 300 es\nprecision mediump float;\nin vec3 v_Colour;\n"
                              "out vec4 o_Colour;\nvoid main() { o_Colour = vec4(v_Colour, 1.0); }\n";

struct Vertex
{
    float x, y, z;
    float r, g, b;
};

class GlesPixelTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Program = BuildProgram(kVertex, kFragment);
        ASSERT_FALSE(HasFailure());
        m_Layer.gl.glViewport(0, 0, kWidth, kHeight);
        m_Layer.SetCullMode(0);
    }

    void TearDown() override
    {
        m_Layer.DeleteBuffer(m_Vertices);
        m_Layer.DeleteBuffer(m_Indices);
        m_Layer.DeleteProgram(m_Program);
        EXPECT_TRUE(GLES_CHECK("Pixel test"));
        GlesContextTest::TearDown();
    }

    void SetVertices(const std::vector<Vertex>& vertices)
    {
        m_Layer.DeleteBuffer(m_Vertices);
        m_Vertices = m_Layer.CreateBuffer(kGlesBufferArray, vertices.size() * sizeof(Vertex),
                                          vertices.data(), GL_STATIC_DRAW);
        m_Layer.UseProgram(m_Program);
        m_Layer.SetVertexAttribute(0, m_Vertices, 0, 3, GL_FLOAT, sizeof(Vertex), 0);
        m_Layer.SetVertexAttribute(1, m_Vertices, 0, 3, GL_FLOAT, sizeof(Vertex),
                                   offsetof(Vertex, r));
    }

    void Clear(float r, float g, float b)
    {
        const float colour[4] = {r, g, b, 1.0f};
        m_Layer.gl.glDepthMask(GL_TRUE);
        m_Layer.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour,
                      false, 0, 1.0f);
    }

    RgbaImage Read() { return ReadFramebuffer(m_Layer, kWidth, kHeight); }

    void DrawTriangle()
    {
        SetVertices({{-0.75f, -0.75f, 0, 1, 0, 0}, {0.75f, -0.75f, 0, 0, 1, 0},
                     {0.0f, 0.75f, 0, 0, 0, 1}});
        m_Layer.DrawArrays(kGlesTopologyTriangles, 0, 3, 1);
    }

    GLuint MakeTexture()
    {
        GLuint texture = 0;
        m_Layer.gl.glGenTextures(1, &texture);
        m_Layer.SetActiveTexture(0);
        m_Layer.BindTexture(texture, GL_TEXTURE_2D);
        m_Layer.gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
        return texture;
    }

    static FramebufferAttachmentsGLES TextureTarget(GLuint texture)
    {
        FramebufferAttachmentsGLES key;
        key.colorCount = 1;
        key.color[0].texture = texture;
        return key;
    }

    std::uint32_t m_Program = 0;
    std::uint32_t m_Vertices = 0;
    std::uint32_t m_Indices = 0;
};

// Two triangles over the rectangle [x0, x1] x [y0, y1] at depth z, in one colour.
std::vector<Vertex> Rectangle(float x0, float y0, float x1, float y1, float z,
                              std::array<float, 3> c)
{
    return {{x0, y0, z, c[0], c[1], c[2]}, {x1, y0, z, c[0], c[1], c[2]},
            {x1, y1, z, c[0], c[1], c[2]}, {x0, y0, z, c[0], c[1], c[2]},
            {x1, y1, z, c[0], c[1], c[2]}, {x0, y1, z, c[0], c[1], c[2]}};
}
} // namespace

TEST_F(GlesPixelTest, ClearColour)
{
    Clear(0.2f, 0.4f, 0.6f);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_clear_colour"));
}

TEST_F(GlesPixelTest, DepthAndStencilClearsDecideWhatIsDrawn)
{
    // Depth cleared to 0.5: a rectangle nearer than that is drawn, one farther is not.
    const float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Layer.gl.glDepthMask(GL_TRUE);
    m_Layer.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour, false,
                  1, 0.5f);
    m_Layer.Enable(kGlesCapDepthTest);
    m_Layer.gl.glDepthFunc(GL_LESS);
    SetVertices(Rectangle(-1.0f, -1.0f, 0.0f, 1.0f, -0.5f, {1, 0, 0}));
    m_Layer.DrawArrays(kGlesTopologyTriangles, 0, 6, 1);
    SetVertices(Rectangle(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, {0, 1, 0}));
    m_Layer.DrawArrays(kGlesTopologyTriangles, 0, 6, 1);

    // Stencil cleared to 1 over the whole target: a draw that needs 1 passes, one needing 2
    // does not.
    m_Layer.Disable(kGlesCapDepthTest);
    m_Layer.Enable(kGlesCapStencilTest);
    m_Layer.gl.glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_EQUAL, 1, 0xFF);
    SetVertices(Rectangle(-1.0f, -1.0f, 1.0f, -0.5f, 0.0f, {0, 0, 1}));
    m_Layer.DrawArrays(kGlesTopologyTriangles, 0, 6, 1);
    m_Layer.gl.glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_EQUAL, 2, 0xFF);
    SetVertices(Rectangle(-1.0f, 0.5f, 1.0f, 1.0f, 0.0f, {1, 1, 1}));
    m_Layer.DrawArrays(kGlesTopologyTriangles, 0, 6, 1);
    m_Layer.Disable(kGlesCapStencilTest);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_depth_stencil"));
}

TEST_F(GlesPixelTest, Triangle)
{
    Clear(0.0f, 0.0f, 0.0f);
    DrawTriangle();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
}

TEST_F(GlesPixelTest, IndexedQuad)
{
    Clear(0.1f, 0.1f, 0.1f);
    SetVertices({{-0.5f, -0.5f, 0, 1, 1, 0},
                 {0.5f, -0.5f, 0, 0, 1, 1},
                 {0.5f, 0.5f, 0, 1, 0, 1},
                 {-0.5f, 0.5f, 0, 1, 1, 1}});
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    m_Indices =
        m_Layer.CreateBuffer(kGlesBufferElementArray, sizeof indices, indices, GL_STATIC_DRAW);
    m_Layer.DrawElements(kGlesTopologyTriangles, 0, 6, 0, 1);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_indexed_quad"));
}

TEST_F(GlesPixelTest, BlitOfATexture)
{
    // A 4 x 4 texture of four coloured quadrants, stretched over the target with nearest
    // filtering.
    std::vector<std::uint8_t> texels(4 * 4 * 4);
    const std::array<std::uint8_t, 4> quadrants[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                texels[(y * 4 + x) * 4 + c] = quadrants[(y / 2) * 2 + x / 2][c];
    GLuint texture = 0;
    GLEntryPoints& gl = m_Layer.gl;
    gl.glGenTextures(1, &texture);
    m_Layer.SetActiveTexture(0);
    m_Layer.BindTexture(texture, GL_TEXTURE_2D);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Clear(0.0f, 0.0f, 0.0f);
    BlitProgramGLES blit;
    ASSERT_TRUE(EnsureBlitProgram(m_Layer, blit, kBlitOpaque, false));
    DrawBlitFull(m_Layer, blit, texture);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_blit"));
    DestroyBlitProgram(m_Layer, blit);
    gl.glDeleteTextures(1, &texture);
}

TEST_F(GlesPixelTest, RenderTargetCopiedIntoATextureReadsBackTheSame)
{
    FramebufferCacheGLES cache(m_Layer);
    const GLuint target = MakeTexture();
    const GLuint copy = MakeTexture();
    cache.Bind(TextureTarget(target));
    Clear(0.0f, 0.0f, 0.0f);
    DrawTriangle();
    // Copy the target into the second texture, then read that texture through its own
    // framebuffer.
    m_Layer.BindFramebuffer(1, cache.GetOrCreate(TextureTarget(target)));
    m_Layer.SetActiveTexture(0);
    m_Layer.BindTexture(copy, GL_TEXTURE_2D);
    m_Layer.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
    m_Layer.BindFramebuffer(1, cache.GetOrCreate(TextureTarget(copy)));
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_triangle"));
    m_Layer.BindFramebuffer(0, {0, m_Layer.ContextHandle()});
    m_Layer.BindFramebuffer(1, {0, m_Layer.ContextHandle()});
    cache.Clear();
    const GLuint textures[2] = {target, copy};
    m_Layer.gl.glDeleteTextures(2, textures);
}

TEST_F(GlesPixelTest, MultisampledTargetResolvesIntoATexture)
{
    GLEntryPoints& gl = m_Layer.gl;
    GLuint multisampled = 0;
    gl.glGenRenderbuffers(1, &multisampled);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, multisampled);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kWidth, kHeight);
    GLint samples = 0;
    auto getParameter = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(
        LookupGLFunction("glGetRenderbufferParameteriv"));
    getParameter(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    ASSERT_EQ(samples, 4);
    FramebufferCacheGLES cache(m_Layer);
    FramebufferAttachmentsGLES msaa;
    msaa.colorCount = 1;
    msaa.color[0].renderbuffer = multisampled;
    const GLuint resolved = MakeTexture();
    cache.Bind(msaa);
    Clear(0.0f, 0.0f, 0.0f);
    DrawTriangle();
    m_Layer.BindFramebuffer(1, cache.GetOrCreate(msaa));
    cache.Bind(TextureTarget(resolved));
    gl.glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    m_Layer.BindFramebuffer(1, cache.GetOrCreate(TextureTarget(resolved)));
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_msaa_resolve"));
    m_Layer.BindFramebuffer(0, {0, m_Layer.ContextHandle()});
    m_Layer.BindFramebuffer(1, {0, m_Layer.ContextHandle()});
    cache.Clear();
    m_Layer.gl.glDeleteTextures(1, &resolved);
    gl.glDeleteRenderbuffers(1, &multisampled);
}
