#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

namespace
{
class FramebufferCacheTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        m_Cache.reset();
        if (m_Textures[0] != 0)
            m_Layer.gl.glDeleteTextures(2, m_Textures);
        if (m_Depth != 0)
            m_Layer.gl.glDeleteRenderbuffers(1, &m_Depth);
        GlesContextTest::TearDown();
    }

    void MakeObjects()
    {
        GLEntryPoints& gl = m_Layer.gl;
        gl.glGenTextures(2, m_Textures);
        for (GLuint texture : m_Textures)
        {
            m_Layer.BindTexture(texture, GL_TEXTURE_2D);
            gl.glTexStorage2D(GL_TEXTURE_2D, 2, GL_RGBA8, kWidth, kHeight);
        }
        gl.glGenRenderbuffers(1, &m_Depth);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        m_Cache = std::make_unique<FramebufferCacheGLES>(m_Layer);
    }

    FramebufferAttachmentsGLES Colour(GLuint texture, bool depth, std::uint32_t mip = 0) const
    {
        FramebufferAttachmentsGLES key;
        key.colorCount = 1;
        key.color[0].texture = texture;
        key.hasDepth = depth ? 1 : 0;
        key.depthRenderbuffer = depth ? m_Depth : 0;
        key.stencilRenderbuffer = depth ? m_Depth : 0;
        key.mipLevel = mip;
        return key;
    }

    GLuint m_Textures[2] = {};
    GLuint m_Depth = 0;
    std::unique_ptr<FramebufferCacheGLES> m_Cache;
};
} // namespace

TEST_F(FramebufferCacheTest, SameAttachmentsGiveTheSameFramebuffer)
{
    MakeObjects();
    CountGlCalls<&GLEntryPoints::glGenFramebuffers>(m_Layer.gl);
    const GLObjectHandle first = m_Cache->GetOrCreate(Colour(m_Textures[0], true));
    EXPECT_EQ(m_Cache->GetOrCreate(Colour(m_Textures[0], true)), first);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glGenFramebuffers>(), 1);
    EXPECT_NE(m_Cache->GetOrCreate(Colour(m_Textures[0], true, 1)), first);
    EXPECT_NE(m_Cache->GetOrCreate(Colour(m_Textures[0], false)), first);
    EXPECT_NE(m_Cache->GetOrCreate(Colour(m_Textures[1], true)), first);
    EXPECT_EQ(m_Cache->Size(), 4u);
    EXPECT_EQ(first.context, m_Layer.ContextHandle());
}

TEST_F(FramebufferCacheTest, MadeFramebuffersAreCompleteAndLeaveTheBindingAlone)
{
    MakeObjects();
    const GLObjectHandle framebuffer = m_Cache->GetOrCreate(Colour(m_Textures[0], true));
    EXPECT_EQ(m_Layer.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    m_Cache->Bind(Colour(m_Textures[0], true));
    EXPECT_EQ(m_Layer.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer.name));
    EXPECT_EQ(m_Layer.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_TRUE(GLES_CHECK("Framebuffer"));
}

TEST_F(FramebufferCacheTest, DeletingAnAttachmentDropsOnlyItsFramebuffers)
{
    MakeObjects();
    m_Cache->GetOrCreate(Colour(m_Textures[0], true));
    m_Cache->GetOrCreate(Colour(m_Textures[0], false));
    const GLObjectHandle other = m_Cache->GetOrCreate(Colour(m_Textures[1], false));
    m_Cache->DeleteFramebuffersUsingTexture(m_Textures[0]);
    EXPECT_EQ(m_Cache->Size(), 1u);
    EXPECT_EQ(m_Cache->GetOrCreate(Colour(m_Textures[1], false)), other);
    m_Cache->GetOrCreate(Colour(m_Textures[1], true));
    m_Cache->DeleteFramebuffersUsingRenderbuffer(m_Depth);
    EXPECT_EQ(m_Cache->Size(), 1u);
    m_Cache->Clear();
    EXPECT_EQ(m_Cache->Size(), 0u);
    EXPECT_TRUE(GLES_CHECK("Delete"));
}
