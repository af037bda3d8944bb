#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
bool NeverUsed(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceNoBackendObject) != 0;
}

std::uint32_t TextureName(const RenderSurfaceBase* surface)
{
    const TextureGLES* record = FindTextureGLES(surface->textureID);
    return record != nullptr ? record->name : 0;
}

bool Uses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth == surface)
        return true;
    for (std::uint32_t i = 0; i < setup.colorCount && i < std::uint32_t(kMaxSupportedRenderTargets);
         ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// The size a setup renders at: its first colour surface's, or its depth surface's.
const RenderSurfaceBase* SizingSurface(const RenderTargetSetup& setup)
{
    if (setup.colorCount > 0 && setup.color[0] != nullptr)
        return setup.color[0];
    return setup.depth;
}

RenderTargetSetup OneSurfaceSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    return setup;
}
} // namespace

FramebufferGLES::FramebufferGLES(CallLayerGLES& layer, GfxDeviceGLES& device)
    : m_Layer(layer), m_Device(device)
{
}

FramebufferGLES::~FramebufferGLES() = default;

FramebufferKeyGLES FramebufferGLES::BuildKey(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    key.colorCount = std::min<std::uint32_t>(setup.colorCount, kMaxSupportedRenderTargets);
    if (key.colorCount == 1 && NeverUsed(setup.color[0]))
        key.colorCount = 0;
    for (std::uint32_t i = 0; i < key.colorCount; ++i)
        if (const RenderSurfaceBase* color = setup.color[i])
        {
            key.colorTexture[i] = color->textureID;
            key.colorRenderbuffer[i] = static_cast<const RenderSurfaceGLES*>(color)->renderbuffer;
        }
    if (!NeverUsed(setup.depth))
    {
        const auto* depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
        key.hasDepth = 1;
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthTexture = depth->textureID;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = std::uint32_t(setup.mipLevel);
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubeFace;
    return key;
}

void FramebufferGLES::SetContext(FramebufferCacheGLES* cache, std::uint32_t defaultFramebuffer)
{
    m_Cache = cache;
    m_DefaultHandle = {defaultFramebuffer, m_Layer.ContextHandle()};
    m_BoundValid = false;
    m_Pending = m_RequestedValid;
    ForgetAppliedRectangles();
}

void FramebufferGLES::SetDefaultSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBuffer = OneSurfaceSetup(color, depth);
}

bool FramebufferGLES::IsBackBuffer(const RenderTargetSetup& setup) const
{
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    return first == nullptr || first->backBuffer != 0;
}

FramebufferAttachmentsGLES FramebufferGLES::AttachmentsOf(const RenderTargetSetup& setup) const
{
    const FramebufferKeyGLES key = BuildKey(setup);
    FramebufferAttachmentsGLES attachments;
    attachments.colorCount = key.colorCount;
    for (std::uint32_t i = 0; i < key.colorCount; ++i)
        if (!NeverUsed(setup.color[i]))
        {
            attachments.color[i].texture = TextureName(setup.color[i]);
            attachments.color[i].renderbuffer =
                attachments.color[i].texture != 0 ? 0 : key.colorRenderbuffer[i];
        }
    if (key.hasDepth != 0)
    {
        attachments.hasDepth = 1;
        attachments.depthTexture = TextureName(setup.depth);
        attachments.depthRenderbuffer = attachments.depthTexture != 0 ? 0 : key.depthRenderbuffer;
        const auto* depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
        attachments.stencilRenderbuffer = key.stencilRenderbuffer;
        if (attachments.stencilRenderbuffer == 0 && attachments.depthTexture == 0 &&
            m_Layer.Translation().FormatHasDepthAndStencil(GLFormatGLES(depth->formatRow)))
            attachments.stencilRenderbuffer = attachments.depthRenderbuffer;
        attachments.depthTextureHasStencil =
            attachments.depthTexture != 0 &&
            m_Layer.Translation().FormatHasDepthAndStencil(GLFormatGLES(depth->formatRow));
    }
    attachments.mipLevel = key.mipLevel;
    attachments.depthSlice = key.depthSlice;
    attachments.cubeFace = key.cubeFace;
    return attachments;
}

GLObjectHandle FramebufferGLES::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    if (IsBackBuffer(setup) || m_Cache == nullptr)
        return m_DefaultHandle;
    return m_Cache->GetOrCreate(AttachmentsOf(setup));
}

GLObjectHandle FramebufferGLES::GetOrCreateColourFramebuffer(RenderSurfaceBase* surface)
{
    return GetOrCreateFramebuffer(OneSurfaceSetup(surface, nullptr));
}

GLObjectHandle FramebufferGLES::GetOrCreateDepthFramebuffer(RenderSurfaceBase* surface)
{
    return GetOrCreateFramebuffer(OneSurfaceSetup(nullptr, surface));
}

void FramebufferGLES::SetRenderTarget(const RenderTargetSetup& setup)
{
    FinishPass();
    m_Requested = setup;
    m_RequestedValid = true;
    m_Pending = true;
    if (const RenderSurfaceBase* sizing = SizingSurface(m_Requested))
    {
        m_RequestedViewport = {0, 0, sizing->width, sizing->height};
        m_RequestedScissor = m_RequestedViewport;
    }
    m_RequestedHandle = GetOrCreateFramebuffer(m_Requested);
}

void FramebufferGLES::ActivateTarget(int which)
{
    if (which == 1)
    {
        m_Bound = m_Requested;
        m_BoundHandle = m_RequestedHandle;
    }
    else if (which == 0)
    {
        m_Bound = m_BackBuffer;
        m_BoundHandle = m_DefaultHandle;
    }
    m_BoundValid = true;
    m_Layer.BindFramebuffer(0, m_BoundHandle);
    ApplyViewport();
    ApplyScissor();
}

void FramebufferGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    if (!m_Pending)
        ApplyViewport();
}

void FramebufferGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (!m_Pending)
        ApplyScissor();
}

void FramebufferGLES::ApplyViewport()
{
    if (m_ViewportApplied && m_AppliedViewport == m_RequestedViewport)
        return;
    const RectInt& r = m_RequestedViewport;
    m_Layer.gl.glViewport(r.x, r.y, r.width, r.height);
    m_AppliedViewport = r;
    m_ViewportApplied = true;
}

void FramebufferGLES::ApplyScissor()
{
    if (m_ScissorApplied && m_AppliedScissor == m_RequestedScissor)
        return;
    const RectInt& r = m_RequestedScissor;
    m_Layer.gl.glScissor(r.x, r.y, r.width, r.height);
    m_AppliedScissor = r;
    m_ScissorApplied = true;
}

void FramebufferGLES::ForgetAppliedRectangles()
{
    m_ViewportApplied = false;
    m_ScissorApplied = false;
}

void FramebufferGLES::MarkTargetDirty()
{
    // Binding a target needs one that was requested; without one the next request sets it.
    m_Pending = m_RequestedValid;
    m_BoundHandle.name = std::uint32_t(m_Layer.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING));
    ForgetAppliedRectangles();
}

void FramebufferGLES::ResetForContext()
{
    MarkTargetDirty();
    if (!m_Pending)
    {
        ApplyViewport();
        ApplyScissor();
    }
}

void FramebufferGLES::SetRenderTargetPreset(int which, bool discard)
{
    RenderTargetSetup setup = which == 0 ? m_BackBuffer : which == 1 ? m_Requested : m_Bound;
    if (discard)
    {
        setup.colorLoadAction[0] = 2;
        setup.depthLoadAction = 2;
        if (setup.colorCount > 0 && setup.color[0] != nullptr)
            setup.color[0]->loadAction = 2;
        if (setup.depth != nullptr)
            setup.depth->loadAction = 2;
    }
    SetRenderTarget(setup);
}

void FramebufferGLES::PrepareClear()
{
    const RectInt& viewport = m_RequestedViewport;
    if (!GetGraphicsCaps().gles.isPowerVROrMali || !m_Pending || !m_RequestedValid)
        return;
    RenderSurfaceBase* first = m_Requested.colorCount > 0 ? m_Requested.color[0] : nullptr;
    if (first == nullptr || viewport.x != 0 || viewport.y != 0 || viewport.width < first->width ||
        viewport.height < first->height)
        return;
    first->loadAction = 0;
    if (m_Requested.depth != nullptr)
        m_Requested.depth->loadAction = 0;
}

void FramebufferGLES::InvalidateBound(const bool colors[kMaxSupportedRenderTargets], bool depth)
{
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    int count = 0;
    const bool own = m_BoundHandle.name == 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (colors[i])
            attachments[count++] = own ? (i == 0 ? GL_COLOR : GL_NONE) : GL_COLOR_ATTACHMENT0 + i;
    if (depth)
    {
        attachments[count++] = own ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        attachments[count++] = own ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    // A context's own framebuffer has one colour buffer.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (attachments[i] != GL_NONE)
            attachments[kept++] = attachments[i];
    if (kept > 0 && m_Layer.gl.glInvalidateFramebuffer != nullptr &&
        GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        m_Layer.gl.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, kept, attachments);
}

void FramebufferGLES::BeginPendingPass()
{
    if (!m_Pending)
        return;
    ActivateTarget(1);
    m_Device.GenerateQueuedMipmapsGLES();
    bool discardedColors[kMaxSupportedRenderTargets] = {};
    bool discardedDepth = false;
    if (m_Bound.depth != nullptr)
    {
        discardedDepth = m_Bound.depth->loadAction == 2;
        m_Bound.depth->loadAction = 0;
    }
    for (std::uint32_t i = 0; i < m_Bound.colorCount && i < std::uint32_t(kMaxSupportedRenderTargets);
         ++i)
        if (RenderSurfaceBase* color = m_Bound.color[i])
        {
            discardedColors[i] = color->loadAction == 2;
            color->loadAction = 0;
            const std::uint32_t automatic = kSurfaceMipmapped | kSurfaceAutoGenerateMips;
            if ((color->flags & automatic) == automatic)
                m_Device.QueueMipmapRegeneration(color);
        }
    m_Pending = false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.isAdrenoForFramebuffers)
        InvalidateBound(discardedColors, discardedDepth);
    if (caps.gles.isPowerVROrMali && (discardedColors[0] || discardedDepth))
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device.ClearWithState(discardedColors[0], discardedDepth, discardedDepth, black, 1.0f, 0);
    }
}

void FramebufferGLES::FinishPass()
{
    if (!m_BoundValid)
        return;
    GLenum discarded[kMaxSupportedRenderTargets + 2];
    int count = 0;
    for (std::uint32_t i = 0; i < m_Bound.colorCount && i < std::uint32_t(kMaxSupportedRenderTargets);
         ++i)
        if (RenderSurfaceBase* color = m_Bound.color[i]; color != nullptr && color->storeAction == 1)
        {
            color->storeAction = 0;
            discarded[count++] = GL_COLOR_ATTACHMENT0 + i;
        }
    if (m_Bound.depth != nullptr && m_Bound.depth->storeAction == 1)
    {
        m_Bound.depth->storeAction = 0;
        discarded[count++] = GL_DEPTH_ATTACHMENT;
        discarded[count++] = GL_STENCIL_ATTACHMENT;
    }
    if (count > 0 && m_Layer.gl.glInvalidateFramebuffer != nullptr && m_BoundHandle.name != 0)
    {
        m_Layer.BindFramebuffer(0, m_BoundHandle);
        m_Layer.gl.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, count, discarded);
    }
}

void FramebufferGLES::EnsureTargetBound()
{
    if (!m_BoundValid)
    {
        if (m_RequestedValid)
        {
            ActivateTarget(1);
            return;
        }
        ActivateTarget(0);
        SetRenderTarget(m_BackBuffer);
        return;
    }
    if (!m_RequestedValid)
        SetRenderTarget(m_BackBuffer);
}

void FramebufferGLES::SetSurfaceActions(RenderSurfaceBase* surface)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    surface->loadAction = caps.hasTiledGPU ? 2 : 0;
    if (caps.gles.hasInvalidateFramebuffer && m_RequestedValid && Uses(m_Requested, surface))
        surface->storeAction = 1;
}

void FramebufferGLES::OnSurfaceDestroyed(RenderSurfaceBase* surface)
{
    auto* gles = static_cast<RenderSurfaceGLES*>(surface);
    m_Device.RemoveFromMipmapQueue(surface);
    ContextMapGLES* contexts = m_Device.Contexts();
    if (contexts != nullptr && contexts->Current() != nullptr)
    {
        // The current context's framebuffers go now, the other contexts' when they are
        // current again.
        if (const std::uint32_t name = TextureName(surface))
            contexts->OnTextureDestroyed(name);
        for (std::uint32_t renderbuffer : {gles->renderbuffer, gles->stencilRenderbuffer})
            if (renderbuffer != 0)
                contexts->OnRenderbufferDestroyed(renderbuffer);
    }
    else if (m_Cache != nullptr)
    {
        if (const std::uint32_t name = TextureName(surface))
            m_Cache->DeleteFramebuffersUsingTexture(name);
        m_Cache->DeleteFramebuffersUsingRenderbuffer(gles->renderbuffer);
        m_Cache->DeleteFramebuffersUsingRenderbuffer(gles->stencilRenderbuffer);
    }
    const bool requested = m_RequestedValid && Uses(m_Requested, surface);
    if (requested)
        m_RequestedValid = false;
    if (m_BoundValid && Uses(m_Bound, surface))
        m_BoundValid = false;
    if (requested)
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main "
                    "context.");
    EnsureTargetBound();
    ReleaseSurfaceStorageGLES(m_Layer, m_Device, *gles);
}

BlitProgramGLES& FramebufferGLES::GetBlitProgram()
{
    EnsureBlitProgram(m_Layer, m_Blit, kBlitKeepAlpha, false);
    return m_Blit;
}
