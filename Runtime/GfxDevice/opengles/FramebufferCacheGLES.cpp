#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace
{
// The texture target the attachment uses: a cube face, else a 2D texture.
GLenum AttachTarget(const FramebufferAttachmentsGLES& attachments)
{
    return attachments.cubeFace >= 0 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + attachments.cubeFace
                                     : GL_TEXTURE_2D;
}
} // namespace

static_assert(std::has_unique_object_representations_v<FramebufferAttachmentsGLES>);

bool FramebufferAttachmentsLess::operator()(const FramebufferAttachmentsGLES& a,
                                            const FramebufferAttachmentsGLES& b) const
{
    return std::memcmp(&a, &b, sizeof a) < 0;
}

GLObjectHandle FramebufferCacheGLES::GetOrCreate(const FramebufferAttachmentsGLES& attachments)
{
    auto found = m_Framebuffers.find(attachments);
    if (found != m_Framebuffers.end())
        return found->second;
    const GLObjectHandle framebuffer = Create(attachments);
    m_Framebuffers.emplace(attachments, framebuffer);
    return framebuffer;
}

GLObjectHandle FramebufferCacheGLES::Create(const FramebufferAttachmentsGLES& attachments)
{
    GLEntryPoints& gl = m_Layer.gl;
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    GLint previous = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    const GLenum target = GL_DRAW_FRAMEBUFFER;
    const GLenum textureTarget = AttachTarget(attachments);
    const std::uint32_t colorCount =
        std::min<std::uint32_t>(attachments.colorCount, FramebufferAttachmentsGLES::kMaxColors);
    GLenum drawBuffers[FramebufferAttachmentsGLES::kMaxColors] = {};
    for (std::uint32_t i = 0; i < colorCount; ++i)
    {
        const auto& color = attachments.color[i];
        const GLenum point = GL_COLOR_ATTACHMENT0 + i;
        if (color.texture != 0)
            gl.glFramebufferTexture2D(target, point, textureTarget, color.texture,
                                      static_cast<GLint>(attachments.mipLevel));
        else
            gl.glFramebufferRenderbuffer(target, point, GL_RENDERBUFFER, color.renderbuffer);
        drawBuffers[i] = color.texture != 0 || color.renderbuffer != 0 ? point : GL_NONE;
    }
    if (attachments.hasDepth != 0)
    {
        if (attachments.depthTexture != 0)
        {
            gl.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, textureTarget,
                                      attachments.depthTexture,
                                      static_cast<GLint>(attachments.mipLevel));
            if (attachments.stencilRenderbuffer != 0)
                gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             attachments.stencilRenderbuffer);
            else
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, textureTarget,
                                          attachments.depthTextureHasStencil != 0
                                              ? attachments.depthTexture
                                              : 0,
                                          static_cast<GLint>(attachments.mipLevel));
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         attachments.depthRenderbuffer);
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         attachments.stencilRenderbuffer);
        }
    }
    if (colorCount > 0 && gl.glDrawBuffers != nullptr)
        gl.glDrawBuffers(static_cast<GLsizei>(colorCount), drawBuffers);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    return {name, m_Layer.ContextHandle()};
}

void FramebufferCacheGLES::Register(const FramebufferAttachmentsGLES& attachments,
                                    const GLObjectHandle& framebuffer)
{
    m_Framebuffers[attachments] = framebuffer;
}

GLObjectHandle FramebufferCacheGLES::Bind(const FramebufferAttachmentsGLES& attachments)
{
    const GLObjectHandle framebuffer = GetOrCreate(attachments);
    m_Layer.BindFramebuffer(0, framebuffer);
    return framebuffer;
}

template <class Predicate>
void FramebufferCacheGLES::DeleteWhere(Predicate uses)
{
    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();)
    {
        if (!uses(entry->first))
        {
            ++entry;
            continue;
        }
        GLObjectHandle framebuffer = entry->second;
        m_Layer.DeleteFramebuffer(framebuffer);
        entry = m_Framebuffers.erase(entry);
    }
}

void FramebufferCacheGLES::DeleteFramebuffersUsingTexture(std::uint32_t texture)
{
    if (texture == 0)
        return;
    DeleteWhere([texture](const FramebufferAttachmentsGLES& key) {
        for (std::uint32_t i = 0; i < key.colorCount && i < FramebufferAttachmentsGLES::kMaxColors;
             ++i)
            if (key.color[i].texture == texture)
                return true;
        return key.hasDepth != 0 && key.depthTexture == texture;
    });
}

void FramebufferCacheGLES::DeleteFramebuffersUsingRenderbuffer(std::uint32_t renderbuffer)
{
    if (renderbuffer == 0)
        return;
    DeleteWhere([renderbuffer](const FramebufferAttachmentsGLES& key) {
        for (std::uint32_t i = 0; i < key.colorCount && i < FramebufferAttachmentsGLES::kMaxColors;
             ++i)
            if (key.color[i].renderbuffer == renderbuffer)
                return true;
        return key.hasDepth != 0 &&
               (key.depthRenderbuffer == renderbuffer || key.stencilRenderbuffer == renderbuffer);
    });
}

void FramebufferCacheGLES::Clear()
{
    DeleteWhere([](const FramebufferAttachmentsGLES&) { return true; });
}

void FramebufferCacheGLES::QueueTextureCleanup(std::uint32_t texture)
{
    if (texture != 0)
        m_QueuedTextures.push_back(texture);
}

void FramebufferCacheGLES::QueueRenderbufferCleanup(std::uint32_t renderbuffer)
{
    if (renderbuffer != 0)
        m_QueuedRenderbuffers.push_back(renderbuffer);
}

void FramebufferCacheGLES::ProcessQueuedCleanup()
{
    for (std::uint32_t texture : m_QueuedTextures)
        DeleteFramebuffersUsingTexture(texture);
    for (std::uint32_t renderbuffer : m_QueuedRenderbuffers)
        DeleteFramebuffersUsingRenderbuffer(renderbuffer);
    m_QueuedTextures.clear();
    m_QueuedRenderbuffers.clear();
}
