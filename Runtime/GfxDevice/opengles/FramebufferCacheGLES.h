#pragma once

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <cstdint>
#include <map>
#include <vector>

// What a framebuffer has attached: the key of the cache. GL names of textures and
// renderbuffers; unused colour entries and a missing depth stay 0.
struct FramebufferAttachmentsGLES
{
    static constexpr int kMaxColors = 8;

    struct Color
    {
        std::uint32_t texture = 0;
        std::uint32_t renderbuffer = 0;
        auto operator<=>(const Color&) const = default;
    };

    std::uint32_t colorCount = 0;
    Color color[kMaxColors] = {};
    std::uint32_t hasDepth = 0;
    std::uint32_t depthRenderbuffer = 0;
    std::uint32_t depthTexture = 0;
    std::uint32_t stencilRenderbuffer = 0;
    // Whether the depth texture carries stencil, to be attached at the stencil point too.
    std::uint32_t depthTextureHasStencil = 0;
    std::uint32_t mipLevel = 0;
    std::int32_t depthSlice = 0;
    // -1: not a cube face.
    std::int32_t cubeFace = -1;

    auto operator<=>(const FramebufferAttachmentsGLES&) const = default;
};

// The cache's order: the bytes of the key, which has no padding.
struct FramebufferAttachmentsLess
{
    bool operator()(const FramebufferAttachmentsGLES& a, const FramebufferAttachmentsGLES& b) const;
};

// The framebuffers of one context, made once per set of attachments and kept until an attached
// object goes away. Framebuffers are not shared between contexts, so every context has its
// own cache. Used on the context's thread only.
class FramebufferCacheGLES
{
public:
    explicit FramebufferCacheGLES(CallLayerGLES& layer) : m_Layer(layer) {}
    // Deletes no GL framebuffer: the context may be gone.
    ~FramebufferCacheGLES() = default;
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    // The cached framebuffer with these attachments, made and attached on first use. The draw
    // framebuffer binding is left as it was.
    GLObjectHandle GetOrCreate(const FramebufferAttachmentsGLES& attachments);
    // Records a framebuffer made elsewhere (a display's own) under its attachments.
    void Register(const FramebufferAttachmentsGLES& attachments, const GLObjectHandle& framebuffer);
    // Binds the cached framebuffer for drawing through the call layer.
    GLObjectHandle Bind(const FramebufferAttachmentsGLES& attachments);

    // Deletes every framebuffer that has the texture or renderbuffer attached.
    void DeleteFramebuffersUsingTexture(std::uint32_t texture);
    void DeleteFramebuffersUsingRenderbuffer(std::uint32_t renderbuffer);
    // Deletes every framebuffer of the cache.
    void Clear();
    // Forgets every framebuffer without deleting it: for a context whose objects are gone.
    void Forget() { m_Framebuffers.clear(); }

    // For an object destroyed while another context was current: its framebuffers here are
    // deleted when this context is current again (ProcessQueuedCleanup).
    void QueueTextureCleanup(std::uint32_t texture);
    void QueueRenderbufferCleanup(std::uint32_t renderbuffer);
    void ProcessQueuedCleanup();
    bool HasQueuedCleanup() const { return !m_QueuedTextures.empty() || !m_QueuedRenderbuffers.empty(); }

    std::size_t Size() const { return m_Framebuffers.size(); }

private:
    GLObjectHandle Create(const FramebufferAttachmentsGLES& attachments);
    template <class Predicate>
    void DeleteWhere(Predicate uses);

    CallLayerGLES& m_Layer;
    std::map<FramebufferAttachmentsGLES, GLObjectHandle, FramebufferAttachmentsLess> m_Framebuffers;
    std::vector<std::uint32_t> m_QueuedTextures;
    std::vector<std::uint32_t> m_QueuedRenderbuffers;
};
