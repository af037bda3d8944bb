#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<std::uint32_t> s_TextureIdCounter{10};
std::atomic<std::uint32_t> s_ComputeBufferIdCounter{0};

void FillSurfaceFields(RenderSurfaceBase& surface, TextureID texture, int width, int height,
                       int samples, int volumeDepth, TextureDimension dimension,
                       std::uint32_t flags)
{
    surface.textureID = texture;
    surface.width = width;
    surface.height = height;
    surface.samples = samples;
    surface.volumeDepth = volumeDepth;
    surface.dimension = dimension;
    surface.flags = flags;
    surface.backBuffer = 0;
}
} // namespace

TextureID AllocateTextureIdFromCounter()
{
    return s_TextureIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

ComputeBufferID AllocateComputeBufferIdFromCounter()
{
    return s_ComputeBufferIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

RenderSurfaceBase* GfxDevice::MakeColorSurface(TextureID texture, int width, int height,
                                               int samples, int volumeDepth,
                                               TextureDimension dimension, int colorFormat,
                                               std::uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurfaceRecord(true);
    if (surface == nullptr)
        return nullptr;
    FillSurfaceFields(*surface, texture, width, height, samples, volumeDepth, dimension, flags);
    if (!CreateColorSurfaceObject(surface, colorFormat))
        surface->flags |= kSurfaceNoBackendObject;
    return surface;
}

RenderSurfaceBase* GfxDevice::MakeDepthSurface(TextureID texture, int width, int height,
                                               int samples, int volumeDepth,
                                               TextureDimension dimension, int depthFormat,
                                               std::uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurfaceRecord(false);
    if (surface == nullptr)
        return nullptr;
    FillSurfaceFields(*surface, texture, width, height, samples, volumeDepth, dimension, flags);
    if (!CreateDepthSurfaceObject(surface, depthFormat))
        surface->flags |= kSurfaceNoBackendObject;
    return surface;
}

void GfxDevice::DropRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr || surface->backBuffer != 0)
        return;
    if (GfxDevice* current = GetGfxDevicePointer())
        current->CompleteDeferredJobFences();
    DestroySurfaceObject(surface);
    FreeRenderSurfaceRecord(surface);
    surface = nullptr;
}

void GfxDevice::ResolveDepthSurfaceInto(RenderSurfaceBase*, RenderSurfaceBase*) {}

void GfxDevice::ClearPendingResolveOnActiveTargets() {}

void GfxDevice::ClearSurfaceResolveFlag(RenderSurfaceBase*) {}

int GfxDevice::CollectActiveSurfaces(RenderSurfaceBase** outColor,
                                     RenderSurfaceBase** outDepth) const
{
    const int count = ActiveColorSurfaceCount();
    for (int i = 0; i < count && i < kMaxSupportedRenderTargets; ++i)
        outColor[i] = ActiveColorSurfaceAt(i);
    if (outDepth != nullptr)
        *outDepth = ActiveDepthSurface();
    return count;
}

int GfxDevice::ActiveSurfaceWidth() const
{
    const RenderSurfaceBase* surface = ActiveColorSurfaceAt(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::ActiveSurfaceHeight() const
{
    const RenderSurfaceBase* surface = ActiveColorSurfaceAt(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::ActiveSurfaceIsBackBuffer() const
{
    const RenderSurfaceBase* surface = ActiveColorSurfaceAt(0);
    return surface != nullptr && surface->backBuffer != 0;
}

RenderSurfaceBase* GfxDevice::BackBufferColorSurface() const
{
    return m_BackBufferColor;
}

RenderSurfaceBase* GfxDevice::BackBufferDepthSurface() const
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    if (color != nullptr)
        color->backBuffer = 1;
    if (depth != nullptr)
        depth->backBuffer = 1;
}

void GfxDevice::InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                          const RenderSurfaceBase* depth)
{
    if (color != nullptr && m_BackBufferColor != nullptr)
    {
        CopySurfaceDescription(m_BackBufferColor, color);
        m_BackBufferColor->backBuffer = 1;
    }
    if (depth != nullptr && m_BackBufferDepth != nullptr)
    {
        CopySurfaceDescription(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

RenderSurfaceBase* GfxDevice::AllocRenderSurfaceRecord(bool colorSurface)
{
    const std::size_t size = RenderSurfaceRecordSize(colorSurface);
    void* memory = LabelAllocate(size, 16, kMemGfxDevice, kAllocateOptionReturnNullIfOutOfMemory,
                                 __FILE__, __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Could not allocate a render surface record");
        return nullptr;
    }
    std::memset(memory, 0, size);
    auto* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = colorSurface ? 1 : 0;
    return surface;
}

void GfxDevice::FreeRenderSurfaceRecord(RenderSurfaceBase* surface)
{
    LabelFree(surface, kMemGfxDevice);
}

void GfxDevice::CopySurfaceDescription(RenderSurfaceBase* destination,
                                       const RenderSurfaceBase* source)
{
    std::memcpy(static_cast<void*>(destination), source,
                RenderSurfaceRecordSize(source->colorSurface != 0));
}

void GfxDevice::AliasSurfaceObject(RenderSurfaceBase*, TextureID) {}

bool GfxDevice::SupportsRenderTextureSize(int width, int height) const
{
    const int maximum = GetGraphicsCaps().maxRenderBufferSize;
    return width <= maximum && height <= maximum;
}

void GfxDevice::SetSurfaceFlags(RenderSurfaceBase*, std::uint32_t) {}

TextureID GfxDevice::AllocateTextureId()
{
    return AllocateTextureIdFromCounter();
}

void GfxDevice::ReleaseTextureId(TextureID) {}

void GfxDevice::AttachNativeTexture(TextureID texture, void* nativeTexture, TextureDimension)
{
    TextureIdMap::Register(texture, nativeTexture);
}

bool GfxDevice::DetachNativeTexture(TextureID texture)
{
    return TextureIdMap::Unregister(texture);
}

ComputeBufferID GfxDevice::AllocateComputeBufferId()
{
    return AllocateComputeBufferIdFromCounter();
}

void GfxDevice::ReleaseComputeBufferId(ComputeBufferID) {}

RenderSurfaceBase* GfxDevice::MakeSurfaceCopy(TextureID newTexture, const RenderSurfaceBase& source)
{
    RenderSurfaceBase* copy = AllocRenderSurfaceRecord(source.colorSurface != 0);
    if (copy == nullptr)
        return nullptr;
    CopySurfaceDescription(copy, &source);
    copy->textureID = newTexture;
    AliasSurfaceObject(copy, source.textureID);
    return copy;
}

bool SetRenderTargetsChecked(GfxDevice& device, const RenderTargetSetup& setup)
{
    for (std::uint32_t i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (setup.color[i] != nullptr && setup.color[i]->colorSurface == 0)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return false;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface != 0)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return false;
    }
    device.SetActiveTargetIndices(setup.mipLevel, setup.cubeFace, setup.depthSlice);
    device.BindRenderTargets(setup);
    return true;
}
