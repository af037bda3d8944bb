#pragma once

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"

#include <cstdint>

class GfxDeviceGLES;

// What a render-target setup binds, by texture id and renderbuffer: two setups with equal keys
// bind the same framebuffer.
struct FramebufferKeyGLES
{
    std::uint32_t colorCount = 0;
    std::uint32_t colorTexture[kMaxSupportedRenderTargets] = {};
    std::uint32_t colorRenderbuffer[kMaxSupportedRenderTargets] = {};
    std::uint32_t hasDepth = 0;
    std::uint32_t depthRenderbuffer = 0;
    std::uint32_t depthTexture = 0;
    std::uint32_t stencilRenderbuffer = 0;
    std::uint32_t mipLevel = 0;
    std::int32_t depthSlice = 0;
    std::int32_t cubeFace = -1;

    bool operator==(const FramebufferKeyGLES&) const = default;
};

// The render targets of the device's context: the back buffer setup (A), the setup bound in GL
// (B) and the one last requested (C), applied lazily before the next draw, clear or read.
// Framebuffers come from the context's cache. Render thread only.
class FramebufferGLES
{
public:
    FramebufferGLES(CallLayerGLES& layer, GfxDeviceGLES& device);
    ~FramebufferGLES();
    FramebufferGLES(const FramebufferGLES&) = delete;
    FramebufferGLES& operator=(const FramebufferGLES&) = delete;

    static FramebufferKeyGLES BuildKey(const RenderTargetSetup& setup);

    // The context whose framebuffers are used from now on, and its own framebuffer.
    void SetContext(FramebufferCacheGLES* cache, std::uint32_t defaultFramebuffer);
    // The back buffer's surfaces; their framebuffer is the context's own.
    void SetDefaultSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

    GLObjectHandle GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    GLObjectHandle GetOrCreateColourFramebuffer(RenderSurfaceBase* surface);
    GLObjectHandle GetOrCreateDepthFramebuffer(RenderSurfaceBase* surface);

    // Makes the setup the requested target; it is bound by BeginPendingPass.
    void SetRenderTarget(const RenderTargetSetup& setup);
    // 1 binds the requested target, 0 the back buffer.
    void ActivateTarget(int which);
    // Requests the back buffer (0), the requested (1) or the bound setup (2) again. With
    // discard, the load actions of its first colour and its depth (setup and surfaces) become
    // 2: their contents need not be loaded by the next pass.
    void SetRenderTargetPreset(int which, bool discard);
    // Before a clear of the requested target: on PowerVR and Mali a clear of its whole first
    // colour surface (by the requested viewport) replaces the clear that discarding would make.
    void PrepareClear();
    // The viewport and scissor rectangles to draw with. Setting a target requests the whole of
    // it; a rectangle reaches GL at once, or with a pending target when that is bound, and
    // only when it differs from what GL last received.
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    const RectInt& RequestedViewport() const { return m_RequestedViewport; }
    const RectInt& RequestedScissor() const { return m_RequestedScissor; }
    // GL's framebuffer binding, viewport or scissor may have been changed behind the manager:
    // the requested target and both rectangles are sent again before the next draw.
    void MarkTargetDirty();
    // The context became current again: as MarkTargetDirty, and without a requested target
    // the rectangles are sent at once.
    void ResetForContext();
    // Binds a pending requested target, regenerating the mipmaps queued by the one before.
    void BeginPendingPass();
    // Invalidates the attachments of the bound target marked to be discarded.
    void FinishPass();
    void EnsureTargetBound();
    void SetSurfaceActions(RenderSurfaceBase* surface);
    // Deletes the framebuffers using the surface, falls back to the back buffer when it was
    // requested (with a warning) and releases its GL objects.
    void OnSurfaceDestroyed(RenderSurfaceBase* surface);

    const RenderTargetSetup& Requested() const { return m_Requested; }
    bool RequestedValid() const { return m_RequestedValid; }
    bool Pending() const { return m_Pending; }
    GLObjectHandle BoundFramebuffer() const { return m_BoundHandle; }
    const RenderTargetSetup& Bound() const { return m_Bound; }
    BlitProgramGLES& GetBlitProgram();

private:
    void InvalidateBound(const bool colors[kMaxSupportedRenderTargets], bool depth);
    FramebufferAttachmentsGLES AttachmentsOf(const RenderTargetSetup& setup) const;
    bool IsBackBuffer(const RenderTargetSetup& setup) const;
    void ApplyViewport();
    void ApplyScissor();
    void ForgetAppliedRectangles();

    CallLayerGLES& m_Layer;
    GfxDeviceGLES& m_Device;
    FramebufferCacheGLES* m_Cache = nullptr;
    GLObjectHandle m_DefaultHandle;
    RenderTargetSetup m_BackBuffer;
    RenderTargetSetup m_Bound;
    GLObjectHandle m_BoundHandle;
    bool m_BoundValid = false;
    RenderTargetSetup m_Requested;
    GLObjectHandle m_RequestedHandle;
    bool m_RequestedValid = false;
    bool m_Pending = false;
    RectInt m_RequestedViewport;
    RectInt m_RequestedScissor;
    RectInt m_AppliedViewport;
    RectInt m_AppliedScissor;
    bool m_ViewportApplied = false;
    bool m_ScissorApplied = false;
    BlitProgramGLES m_Blit;
};
