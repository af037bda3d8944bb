#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

// The render-target, surface, resolve and readback operations of the GL ES device.

FramebufferGLES& GfxDeviceGLES::Targets()
{
    if (!m_Targets)
        m_Targets = std::make_unique<FramebufferGLES>(m_Api, *this);
    ContextRecordGLES* record = m_Context ? m_Context->Current() : nullptr;
    // The shell may present from a framebuffer of its own rather than the drawable's.
    if (record != nullptr)
        record->defaultFramebuffer = GlesContextBackBuffer(m_Api.ContextHandle());
    const std::uint32_t backBuffer = record != nullptr ? record->defaultFramebuffer : 0;
    if (record != m_TargetsContext || backBuffer != m_TargetsBackBuffer)
    {
        m_TargetsContext = record;
        m_TargetsBackBuffer = backBuffer;
        m_Targets->SetContext(record != nullptr ? &record->framebuffers : nullptr,
                              record != nullptr ? record->defaultFramebuffer : 0);
    }
    return *m_Targets;
}

void GfxDeviceGLES::BindRenderTargets(const RenderTargetSetup& setup)
{
    FramebufferGLES& targets = Targets();
    const bool now = (setup.flags & 0x10) != 0;
    if (targets.RequestedValid() &&
        FramebufferGLES::BuildKey(setup) == FramebufferGLES::BuildKey(targets.Requested()) && !now)
        return;
    ++GetFrameStats().GetDrawStats().renderTargetChanges;
    targets.SetRenderTarget(setup);
    if (now)
        targets.BeginPendingPass();
}

RenderSurfaceBase* GfxDeviceGLES::ActiveColorSurfaceAt(int index) const
{
    if (!m_Targets || index < 0 || index >= kMaxSupportedRenderTargets)
        return nullptr;
    return m_Targets->Requested().color[index];
}

RenderSurfaceBase* GfxDeviceGLES::ActiveDepthSurface() const
{
    return m_Targets ? m_Targets->Requested().depth : nullptr;
}

int GfxDeviceGLES::ActiveColorSurfaceCount() const
{
    return m_Targets ? int(m_Targets->Requested().colorCount) : 1;
}

std::size_t GfxDeviceGLES::RenderSurfaceRecordSize(bool) const
{
    return sizeof(RenderSurfaceGLES);
}

bool GfxDeviceGLES::CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat)
{
    const GLFormatGLES row = m_Api.Translation().RenderTextureFormatToGLFormat(
        colorFormat, (surface->flags & kSurfaceSRGB) != 0);
    CreateColorSurfaceStorageGLES(m_Api, *AsSurfaceGLES(surface), row);
    return true;
}

bool GfxDeviceGLES::CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat)
{
    CreateDepthSurfaceStorageGLES(m_Api, *AsSurfaceGLES(surface),
                                  m_Api.Translation().DepthFormatToGLFormat(depthFormat));
    return true;
}

void GfxDeviceGLES::DestroySurfaceObject(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        Targets().OnSurfaceDestroyed(surface);
}

void GfxDeviceGLES::AliasSurfaceObject(RenderSurfaceBase* surface, TextureID newTexture)
{
    if (surface != nullptr)
        AliasSurfaceGLES(*AsSurfaceGLES(surface), newTexture);
}

void GfxDeviceGLES::InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                              const RenderSurfaceBase* depth)
{
    Targets().SetDefaultSurfaces(const_cast<RenderSurfaceBase*>(color),
                                 const_cast<RenderSurfaceBase*>(depth));
    GfxThreadableDevice::InstallBackBufferSurfaces(color, depth);
}

void GfxDeviceGLES::DiscardSurfaceContents(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        Targets().SetSurfaceActions(surface);
}

void GfxDeviceGLES::ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                            RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface ||
        !destination->colorSurface)
    {
        ErrorString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureGLES* record = FindTextureGLES(destination->textureID);
    if (record == nullptr || record->name == 0 || AsSurfaceGLES(source)->renderbuffer == 0)
    {
        ErrorString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    BarrierIfWrittenGLES(m_State, record->writeStamp, kBarrierFramebuffer);
    Targets().BeginPendingPass();
    ResolveSurfaceGLES(*this, destination, source);
}

void GfxDeviceGLES::ResolveDepthSurfaceInto(RenderSurfaceBase* source,
                                            RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    const TextureGLES* record = FindTextureGLES(destination->textureID);
    if (record == nullptr || !GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    BarrierIfWrittenGLES(m_State, record->writeStamp, kBarrierFramebuffer);
    FramebufferGLES& targets = Targets();
    targets.BeginPendingPass();
    const GLObjectHandle into = targets.GetOrCreateDepthFramebuffer(destination);
    m_Api.BindFramebuffer(1, targets.BoundFramebuffer());
    m_Api.BindFramebuffer(0, into);
    m_Api.gl.glBlitFramebuffer(0, 0, destination->width, destination->height, 0, 0,
                               destination->width, destination->height, GL_DEPTH_BUFFER_BIT,
                               GL_NEAREST);
    targets.ActivateTarget(2);
}

bool GfxDeviceGLES::CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                            std::uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    FramebufferGLES& targets = Targets();
    targets.BeginPendingPass();
    m_Api.BindFramebuffer(1, targets.BoundFramebuffer());
    m_Api.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

bool GfxDeviceGLES::ReadPixelsIntoImage(int left, int bottom, int width, int height,
                                        int destinationX, int destinationY, ImageView& image)
{
    Targets().BeginPendingPass();
    return ReadPixelsIntoImageGLES(*this, image, left, bottom, width, height, destinationX,
                                   destinationY);
}

void GfxDeviceGLES::CopyTargetToTexture(TextureID texture, TextureDimension, int, int mipLevel,
                                        const RectInt& sourceRect, int destinationX,
                                        int destinationY)
{
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr || record->name == 0)
        return;
    FramebufferGLES& targets = Targets();
    targets.BeginPendingPass();
    CopyTargetToTextureGLES(*this, *record, mipLevel, sourceRect.x, sourceRect.y, sourceRect.width,
                            sourceRect.height, destinationX, destinationY);
}
