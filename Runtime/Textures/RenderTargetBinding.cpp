#include "Runtime/Textures/RenderTargetBinding.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kSetupLoadColorDontCare = 0x1;
constexpr std::uint32_t kSetupLoadDepthDontCare = 0x2;
constexpr std::uint32_t kSetupResolveStaying = 0x8;
constexpr std::uint32_t kSetupNoResolve = 0x20;
constexpr std::uint8_t kLoadDontCare = 2;

bool IsInSetup(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (std::uint32_t i = 0; i < setup.colorCount; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

void ResolveTargetsLeaving(GfxDevice& device, const RenderTargetSetup& setup)
{
    const int active = std::min(device.ActiveColorSurfaceCount(), int(kMaxSupportedRenderTargets));
    for (int i = 0; i < active; ++i)
    {
        if (IsInSetup(setup, device.ActiveColorSurfaceAt(i)) && (setup.flags & kSetupResolveStaying) == 0)
            continue;
        RenderTexture* texture = RenderTexture::FindActive(i);
        if (texture != nullptr && texture->GetAntiAliasing() > 1 &&
            (texture->GetFlags() & RenderTexture::kFlagNoResolvedSurface) == 0)
            texture->ResolveAntiAliasedSurface();
    }
}

RectInt ScreenRect()
{
    RectInt rect;
    if (ScreenManager* screen = GetScreenManagerPointer())
    {
        rect.width = screen->GetWidth();
        rect.height = screen->GetHeight();
    }
    return rect;
}
} // namespace

RenderTexture* RenderTexture::FindActive(int index)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return nullptr;
    if (RenderSurfaceBase* color = device->ActiveColorSurfaceAt(index))
        return FindBySurface(color);
    return FindBySurface(device->ActiveDepthSurface());
}

bool RenderTexture::BindAsRenderTarget(RenderTexture* texture, int mipLevel, int cubeFace,
                                       int depthSlice, std::uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return true;
    RenderTexture* created = EnsureCreated(texture);
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (created != nullptr)
    {
        color = created->m_ColorSurface;
        depth = created->m_DepthSurface;
        if (!created->HasMips())
            mipLevel = 0;
    }
    else
    {
        color = device->BackBufferColorSurface();
        depth = device->BackBufferDepthSurface();
        mipLevel = 0;
    }
    return BindRenderTargetSurfaces(1, &color, depth, created, mipLevel, cubeFace, depthSlice, flags);
}

bool BindRenderTargetSurfaces(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture*& texture, int mipLevel, int cubeFace, int depthSlice,
                              std::uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return true;
    RenderTargetSetup setup;
    count = std::clamp(count, 1, int(kMaxSupportedRenderTargets));
    setup.colorCount = std::uint32_t(count);
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors[i] != nullptr ? colors[i] : device->BackBufferColorSurface();
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = (flags & kBindDontLoadColor) != 0 ? kLoadDontCare : surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    setup.depth = depth != nullptr ? depth : device->BackBufferDepthSurface();
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction =
            (flags & kBindDontLoadDepth) != 0 ? kLoadDontCare : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
        setup.depth->loadAction = setup.depth->storeAction = 0;
    }
    setup.cubeFace = cubeFace;
    setup.depthSlice = depthSlice;
    const RenderSurfaceBase* first = setup.color[0];
    int lastLevel = 0;
    if (first != nullptr && first->backBuffer == 0)
        lastLevel = TextureFormatMipLevels(first->width, first->height, 1) - 1;
    setup.mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, lastLevel);
    setup.flags = (flags & (kBindPassThrough10 | kBindNoResolve)) |
                  ((flags & kBindDontLoadColor) != 0 ? kSetupLoadColorDontCare : 0) |
                  ((flags & kBindDontLoadDepth) != 0 ? kSetupLoadDepthDontCare : 0) |
                  ((flags & kBindResolveStaying) != 0 ? kSetupResolveStaying : 0);
    return ApplyRenderTargetSetup(setup, texture, flags);
}

bool ApplyRenderTargetSetup(const RenderTargetSetup& setup, RenderTexture*& texture,
                            std::uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return true;
    if ((setup.flags & kSetupNoResolve) == 0)
        ResolveTargetsLeaving(*device, setup);
    SetRenderTargetsChecked(*device, setup);
    if ((flags & kBindKeepViewport) != 0)
        return true;
    const RenderSurfaceBase* first = setup.color[0];
    const bool backBuffer = first == nullptr || first->backBuffer != 0;
    if (!backBuffer)
    {
        RectInt rect;
        rect.width = std::max(1, first->width >> setup.mipLevel);
        rect.height = std::max(1, first->height >> setup.mipLevel);
        device->SetViewportRect(rect);
    }
    else
    {
        // No camera renders in this build, and outside stereo the back buffer takes the screen.
        device->SetViewportRect(ScreenRect());
    }
    device->SetProjectionFlip(!backBuffer && texture != nullptr && texture->NeedsProjectionFlip());
    return true;
}
