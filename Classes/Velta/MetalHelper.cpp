#include "Classes/Velta/MetalHelper.h"

#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLFrameworkBundle.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/RenderBufferServicesMetal.h"

#include <algorithm>
#include <utility>

namespace
{
MetalRenderingCapabilities s_Capabilities;

RenderBufferDesc TargetDesc(const VeltaDisplaySurfaceMTL* surface)
{
    return RenderBufferDesc{surface->targetW, surface->targetH, 1,
                            static_cast<std::uint32_t>(surface->msaaSamples), 1};
}

RenderBufferDesc SystemDesc(const VeltaDisplaySurfaceMTL* surface)
{
    return RenderBufferDesc{surface->systemW, surface->systemH, 1, 1, 1};
}

MTLPixelFormat ColorFormatOf(const VeltaDisplaySurfaceMTL* surface)
{
    return surface->srgb ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

template <class Object>
void Drop(Object*& object)
{
    Release(object);
    object = nullptr;
}

// The multisample count the textures get: the asked one, or 4 when the device denies it.
NSUInteger SampleCountFor(const VeltaDisplaySurfaceMTL* surface)
{
    return SupportsSampleCount(surface->device, surface->msaaSamples) ? static_cast<NSUInteger>(surface->msaaSamples)
                                                                      : 4;
}

MTLTextureProperties ColorDescription(const VeltaDisplaySurfaceMTL* surface, MTLTextureType type)
{
    MTLTextureProperties description;
    description.textureType = type;
    description.width = surface->targetW;
    description.height = surface->targetH;
    description.depth = 1;
    description.pixelFormat = ColorFormatOf(surface);
    description.arrayLength = 1;
    description.mipmapLevelCount = 1;
    return description;
}

MTLTexture* NewLabelledTexture(MTLDevice* device, const MTLTextureProperties& description, const char* label)
{
    MTLTexture* texture = MTLTexture::Create(device, description);
    if (texture != nullptr)
        texture->setLabel(label);
    return texture;
}

void DestroyHandle(RenderSurfaceBase*& handle)
{
    if (handle == nullptr)
        return;
    DestroySurface(handle);
    handle = nullptr;
}
} // namespace

VeltaDisplaySurfaceMTL::VeltaDisplaySurfaceMTL(CAMetalLayer* layer, MTLDevice* device)
    : layer(Retain(layer)), device(Retain(device)),
      commandQueue(device != nullptr ? device->newCommandQueue() : nullptr)
{
    api = apiMetal;
}

VeltaDisplaySurfaceMTL::~VeltaDisplaySurfaceMTL()
{
    for (MTLTexture** texture : {&systemColorRB, &targetColorRT, &targetAAColorRT, &depthRB, &stencilRB})
        Drop(*texture);
    Drop(drawable);
    Drop(commandQueue);
    Drop(device);
    Drop(layer);
}

const MetalRenderingCapabilities& GetMetalRenderingCapabilities()
{
    return s_Capabilities;
}

void InitRenderingMTL()
{
    s_Capabilities.multisampling = true;
    SetMultisamplingSupported(true);
    AutoreleasePool pool;
    const MTLClass* descriptorClass = MTLFrameworkBundle::metalFramework()->classNamed("MTLTextureDescriptor");
    if (descriptorClass == nullptr)
        return;
    MTLRef<MTLObject> descriptor = MTLRef<MTLObject>::Adopt(descriptorClass->newInstance());
    s_Capabilities.textureUsageSettable = descriptor && descriptor->respondsToSelector("usage");
}

bool SupportsSampleCount(MTLDevice* device, int count)
{
    if (device != nullptr && device->respondsToSelector("supportsTextureSampleCount:"))
        return count > 0 && device->supportsTextureSampleCount(static_cast<NSUInteger>(count));
    return count == 1 || count == 4;
}

void CreateSystemSurfaceMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->systemColorRB);
    CAMetalLayer* layer = surface->layer;
    layer->presentsWithTransaction = false;
    layer->drawsAsynchronously = true;
    const double opaqueBlack[4] = {0, 0, 0, 1};
    std::copy(opaqueBlack, opaqueBlack + 4, layer->backgroundColor);
    layer->setDevice(surface->device);
    layer->setPixelFormat(ColorFormatOf(surface));
    layer->framebufferOnly = false;
    layer->setDrawableSize({static_cast<double>(surface->systemW), static_cast<double>(surface->systemH)});
    surface->colorFormat = static_cast<std::uint32_t>(ColorFormatOf(surface));
}

void DestroySystemSurfaceMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->systemColorRB);
}

// This platform has no CPU-readable texture cache: a readable target is a plain texture.
void CreateTargetSurfaceMTL(VeltaDisplaySurfaceMTL* surface)
{
    DestroyTargetSurfaceMTL(surface);
    const bool usageSettable = s_Capabilities.textureUsageSettable;
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache)
    {
        MTLTextureProperties description = ColorDescription(surface, MTLTextureType2D);
        if (usageSettable)
            description.usage = MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite | MTLTextureUsageRenderTarget;
        surface->targetColorRT = NewLabelledTexture(surface->device, description, "targetColorRT");
    }
    if (surface->msaaSamples >= 2)
    {
        MTLTextureProperties description = ColorDescription(surface, MTLTextureType2DMultisample);
        description.sampleCount = SampleCountFor(surface);
        if (usageSettable)
            description.usage = MTLTextureUsageRenderTarget;
        surface->targetAAColorRT = NewLabelledTexture(surface->device, description, "targetAAColorRT");
    }
}

void DestroyTargetSurfaceMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->targetColorRT);
    Drop(surface->targetAAColorRT);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
}

void CreateDepthBufferMTL(VeltaDisplaySurfaceMTL* surface)
{
    DestroyDepthBufferMTL(surface);
    for (auto [format, field] : {std::pair{MTLPixelFormatDepth32Float, &surface->depthRB},
                                 std::pair{MTLPixelFormatStencil8, &surface->stencilRB}})
    {
        MTLTextureProperties description;
        description.pixelFormat = format;
        description.width = surface->targetW;
        description.height = surface->targetH;
        description.mipmapLevelCount = 1;
        description.usage = s_Capabilities.textureUsageSettable ? MTLTextureUsageRenderTarget
                                                                : MTLTextureUsageShaderRead;
        if (surface->msaaSamples >= 2)
        {
            description.textureType = MTLTextureType2DMultisample;
            description.sampleCount = SampleCountFor(surface);
        }
        *field = MTLTexture::Create(surface->device, description);
    }
}

void DestroyDepthBufferMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->depthRB);
    Drop(surface->stencilRB);
}

void CreateEngineBuffersMTL(VeltaDisplaySurfaceMTL* surface)
{
    const RenderBufferDesc target = TargetDesc(surface);
    const RenderBufferDesc system = SystemDesc(surface);
    if (surface->targetAAColorRT != nullptr)
        surface->engineColorBuffer =
            CreateMetalColorSurface(surface->engineColorBuffer, surface->targetAAColorRT, surface->targetColorRT, target);
    else if (surface->targetColorRT != nullptr)
        surface->engineColorBuffer =
            CreateMetalColorSurface(surface->engineColorBuffer, surface->targetColorRT, nullptr, target);
    else
        surface->engineColorBuffer = CreateEmptySurface(surface->engineColorBuffer, true, system);
    surface->engineDepthBuffer =
        CreateMetalDepthSurface(surface->engineDepthBuffer, surface->depthRB, surface->stencilRB, target);
    surface->systemColorBuffer = CreateEmptySurface(surface->systemColorBuffer, true, system);
    surface->systemDepthBuffer = CreateEmptySurface(surface->systemDepthBuffer, false, system);
}

void DestroyEngineBuffersMTL(VeltaDisplaySurfaceMTL* surface)
{
    DestroyHandle(surface->engineColorBuffer);
    DestroyHandle(surface->systemColorBuffer);
    DestroyHandle(surface->engineDepthBuffer);
    DestroyHandle(surface->systemDepthBuffer);
}

void StartFrameRenderingMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->drawable);
    {
        AutoreleasePool pool;
        surface->drawable = Retain(surface->layer->nextDrawable());
    }
    if (surface->drawable == nullptr)
        return;
    Drop(surface->systemColorRB);
    surface->systemColorRB = Retain(surface->drawable->texture());
    if (surface->systemColorRB == nullptr)
    {
        ReleaseCamerasTargeting(surface->engineColorBuffer, surface->engineDepthBuffer);
        return;
    }
    surface->systemColorBuffer =
        CreateMetalColorSurface(surface->systemColorBuffer, surface->systemColorRB, nullptr, SystemDesc(surface));
    if (surface->targetColorRT != nullptr)
        return;
    surface->engineColorBuffer =
        surface->targetAAColorRT != nullptr
            ? CreateMetalColorSurface(surface->engineColorBuffer, surface->targetAAColorRT, surface->systemColorRB,
                                      TargetDesc(surface))
            : CreateMetalColorSurface(surface->engineColorBuffer, surface->systemColorRB, nullptr, TargetDesc(surface));
}

void EndFrameRenderingMTL(VeltaDisplaySurfaceMTL* surface)
{
    Drop(surface->systemColorRB);
    Drop(surface->drawable);
}

void PreparePresentMTL(VeltaDisplaySurfaceMTL* surface)
{
    if (surface->targetColorRT != nullptr)
        BlitToBackbuffer(surface->engineColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
    NotifyFrameResolved();
}

void PresentMTL(VeltaDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr)
        return;
    if (GfxDeviceMetal* device = CurrentMetalBackEnd())
        device->CurrentCommandBuffer()->presentDrawable(surface->drawable);
}
