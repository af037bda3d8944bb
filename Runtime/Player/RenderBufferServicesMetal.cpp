#include "Runtime/Player/RenderBufferServicesMetal.h"

#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Player/RenderBufferServices.h"

#include <algorithm>

namespace
{
// The format value of a surface without storage.
constexpr std::int32_t kSurfaceFormatNone = 64;

void SetUpSurface(RenderSurfaceBase& surface, bool color, const MTLTexture* texture,
                  const RenderBufferDesc& desc)
{
    surface.width = static_cast<std::int32_t>(desc.width);
    surface.height = static_cast<std::int32_t>(desc.height);
    surface.samples = texture != nullptr ? std::max<std::int32_t>(1, static_cast<std::int32_t>(texture->sampleCount())) : 1;
    surface.dimension = kTexDim2D;
    surface.colorSurface = color ? 1 : 0;
    surface.backBuffer = desc.backbuffer != 0 ? 1 : 0;
    reinterpret_cast<RenderSurfaceMetal&>(surface).format =
        texture != nullptr ? static_cast<std::int32_t>(texture->pixelFormat()) : kSurfaceFormatNone;
}

RenderSurfaceBase* WrapTextures(RenderSurfaceBase* existing, bool color, MTLTexture* texture,
                                MTLTexture* second, const RenderBufferDesc& desc)
{
    GfxDeviceMetal* device = CurrentMetalBackEnd();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceBase* surface = existing != nullptr ? existing : device->AllocRenderSurfaceRecord(color);
    if (surface == nullptr)
        return nullptr;
    SetUpSurface(*surface, color, texture, desc);
    device->SetSurfaceTextures(surface, texture, texture != nullptr ? second : nullptr);
    return surface;
}
} // namespace

GfxDeviceMetal* CurrentMetalBackEnd()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (auto* client = dynamic_cast<GfxDeviceClient*>(device))
    {
        // Off the render thread the worker first runs what was recorded and waits: the back end
        // is touched here only while the render thread is idle.
        if (!IsRenderThreadOrUnthreaded())
            client->FinishCommands();
        device = client->GetRealDevice();
    }
    return dynamic_cast<GfxDeviceMetal*>(device);
}

RenderSurfaceBase* CreateSurfaceFromMetalTexture(RenderSurfaceBase* existing, bool color,
                                                 MTLTexture* texture, const RenderBufferDesc& desc)
{
    return WrapTextures(existing, color, texture, nullptr, desc);
}

RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* existing, MTLTexture* texture,
                                           MTLTexture* resolve, const RenderBufferDesc& desc)
{
    return WrapTextures(existing, true, texture, resolve, desc);
}

RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* existing, MTLTexture* depth,
                                           MTLTexture* stencil, const RenderBufferDesc& desc)
{
    return WrapTextures(existing, false, depth, stencil, desc);
}

RenderSurfaceBase* CreateEmptySurfaceMetal(RenderSurfaceBase* existing, bool color,
                                           const RenderBufferDesc& desc)
{
    GfxDeviceMetal* device = CurrentMetalBackEnd();
    if (device != nullptr && existing != nullptr && existing->textureID != 0)
    {
        device->DropTexture(existing->textureID);
        existing->textureID = 0;
    }
    return WrapTextures(existing, color, nullptr, nullptr, desc);
}

void DestroySurfaceMetal(RenderSurfaceBase* surface)
{
    GfxDeviceMetal* device = CurrentMetalBackEnd();
    if (device == nullptr || surface == nullptr)
        return;
    device->DestroySurfaceObject(surface);
    if (surface->textureID != 0)
        device->DropTexture(surface->textureID);
    device->FreeRenderSurfaceRecord(surface);
}

void SetRenderTargetSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceMetal* device = CurrentMetalBackEnd();
    if (device == nullptr)
        return;
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    device->BindRenderTargets(setup);
}

void BlitToBackbufferMetal(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor)
{
    GfxDeviceMetal* device = CurrentMetalBackEnd();
    if (device == nullptr || source == nullptr || destinationColor == nullptr || source->textureID == 0 ||
        destinationColor->textureID == 0)
        return;
    const int width = std::min(source->width, destinationColor->width);
    const int height = std::min(source->height, destinationColor->height);
    if (width <= 0 || height <= 0)
        return;
    device->CopyTextureRegion(source->textureID, 0, 0, {0, 0, width, height}, destinationColor->textureID, 0, 0, 0,
                              0);
}
