#include "Runtime/Player/RenderBufferServices.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "Runtime/Objects/ScreenCapture.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/RenderBufferServicesMetal.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace
{
constexpr int kApiOpenGLES2 = 2;
constexpr int kApiOpenGLES3 = 3;
constexpr int kApiMetal = 4;

bool MetalSelected()
{
    return VeltaSelectedRenderingAPI() == kApiMetal;
}

bool GlesSelected()
{
    const int api = VeltaSelectedRenderingAPI();
    return api == kApiOpenGLES2 || api == kApiOpenGLES3;
}

// Points the screen's blit texture at the storage; without a screen manager the blit draws
// by the storage's name alone.
void BindBlitTexture(const RenderSurfaceBase& source, std::uint32_t glName)
{
    ScreenManager* screen = GetScreenManagerPointer();
    LowerResBlitTexture* blit = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    if (blit == nullptr)
        return;
    blit->AdoptTextureId(GlesRegisterGlObject(blit->GetTexID(), glName, GL_TEXTURE_2D));
    blit->SetSurfaceSize(source.width, source.height, false);
}

void SetUpSurface(RenderSurfaceBase& surface, bool color, int samples, std::uint32_t format,
                  const RenderBufferDesc& desc)
{
    surface.width = static_cast<std::int32_t>(desc.width);
    surface.height = static_cast<std::int32_t>(desc.height);
    surface.samples = samples;
    surface.dimension = kTexDim2D;
    surface.colorSurface = color ? 1 : 0;
    surface.backBuffer = desc.backbuffer != 0 ? 1 : 0;
    GlesSetSurfaceFormat(&surface, format);
}
} // namespace

RenderSurfaceBase* CreateSurfaceFromGLObject(RenderSurfaceBase* existing, bool color,
                                             std::uint32_t glName, bool isRenderbuffer, int samples,
                                             std::uint32_t format, const RenderBufferDesc& desc)
{
    if (!GlesSelected())
        return nullptr;
    if (glName == 0)
        return CreateEmptySurface(existing, color, desc);
    RenderSurfaceBase* surface =
        existing != nullptr ? existing : GlesAllocRenderSurfaceRecord(color);
    surface->textureID = GlesRegisterGlObject(surface->textureID, glName,
                                              isRenderbuffer ? GL_RENDERBUFFER : GL_TEXTURE_2D);
    SetUpSurface(*surface, color, std::max(samples, 1), format, desc);
    return surface;
}

RenderSurfaceBase* CreateEmptySurface(RenderSurfaceBase* existing, bool color,
                                      const RenderBufferDesc& desc)
{
    if (MetalSelected())
        return CreateEmptySurfaceMetal(existing, color, desc);
    if (!GlesSelected())
        return nullptr;
    RenderSurfaceBase* surface = existing;
    if (surface != nullptr)
    {
        GlesDropTextureId(surface->textureID);
        surface->textureID = 0;
    }
    else
    {
        surface = GlesAllocRenderSurfaceRecord(color);
    }
    SetUpSurface(*surface, color, 1, kGlesSurfaceFormatNone, desc);
    return surface;
}

void DestroySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (MetalSelected())
        return DestroySurfaceMetal(surface);
    if (surface->textureID != 0)
        GlesDropTextureId(surface->textureID);
    GlesFreeRenderSurfaceRecord(surface);
}

void ReleaseCamerasTargeting(RenderSurfaceBase*, RenderSurfaceBase*)
{
    if (!GlesSelected())
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->FinishCommands();
    // The shell's surfaces are drawn on its own contexts, outside any device.
    glFinish();
}

void RegisterFramebufferEntry(std::uint32_t framebuffer, RenderSurfaceBase* color,
                              RenderSurfaceBase* depth)
{
    GlesSetSurfaceFramebuffer(color, framebuffer);
    GlesSetSurfaceFramebuffer(depth, framebuffer);
}

void RegisterBackBufferFramebuffer(const void* context, std::uint32_t framebuffer)
{
    GlesSetContextBackBuffer(context, framebuffer);
}

void SetRenderTargetSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (MetalSelected())
        SetRenderTargetSurfacesMetal(color, depth);
    else if (GlesSelected())
        GlesSetRenderTargets(color, depth);
}

void BlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor,
                      RenderSurfaceBase* destinationDepth)
{
    if (MetalSelected())
        return BlitToBackbufferMetal(source, destinationColor);
    if (!GlesSelected() || source == nullptr || destinationColor == nullptr)
        return;
    const GlesTextureObject* storage = GlesLookupTextureId(source->textureID);
    if (storage == nullptr || storage->glTarget != GL_TEXTURE_2D)
        return;
    BindBlitTexture(*source, storage->glName);
    GlesSetRenderTargets(destinationColor, destinationDepth);
    GlesResetCachedState();
    GlesClearColorTarget();
    GlesDrawTextureOverTarget(storage->glName);
}

void ReleasePresentResources()
{
    GlesForgetBlitPrograms();
}

bool IsScreenshotPending()
{
    return IsScreenCapturePending();
}

namespace
{
// The framebuffer the shell bound for reading, as the frame stands before it is presented.
bool ReadBoundFramebuffer(int width, int height, std::uint8_t* rgba, void*)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

bool ReadDeviceBackBuffer(int width, int height, std::uint8_t* rgba, void*)
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && device->CaptureBackBufferPixels(0, 0, width, height, rgba);
}
} // namespace

void CaptureScreenshotBeforePresent()
{
    if (!IsScreenCapturePending())
        return;
    const ScreenManager* screen = GetScreenManagerPointer();
    const int width = screen != nullptr ? screen->GetWidth() : 0;
    const int height = screen != nullptr ? screen->GetHeight() : 0;
    // The Metal device renders into its own back buffer whatever API the shell selected.
    const GfxDevice* device = GetGfxDevicePointer();
    const bool ownBackBuffer = device != nullptr && device->GetRenderer() == kGfxRendererMetal;
    CaptureRequestedScreenshot(width, height,
                               GlesSelected() && !ownBackBuffer ? &ReadBoundFramebuffer : &ReadDeviceBackBuffer,
                               nullptr);
}

bool GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = PlayerSettingsExists() ? GetPlayerSettingsInstance() : nullptr;
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

int ClampQualityAntiAliasing(int sampleCount)
{
    return std::clamp(sampleCount, 0, 4);
}

int GetQualityAntiAliasing(int defaultCount)
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr || quality->GetLevelCount() == 0)
        return ClampQualityAntiAliasing(defaultCount);
    return ClampQualityAntiAliasing(quality->GetCurrent().antiAliasing);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpaceSetting() == 1;
}
