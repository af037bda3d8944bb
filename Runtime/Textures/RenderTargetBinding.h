#pragma once

#include <cstdint>

class RenderTexture;
struct RenderSurfaceBase;
struct RenderTargetSetup;

// Caller flags of the binding operations.
enum RenderTargetBindFlags : std::uint32_t
{
    kBindKeepViewport = 0x1,
    kBindResolveStaying = 0x2,
    kBindDontLoadColor = 0x4,
    kBindDontLoadDepth = 0x8,
    kBindPassThrough10 = 0x10,
    kBindNoResolve = 0x20,
};

// Binds count (1..8) colour surfaces (null: the back buffer's) and a depth surface (null: the
// back buffer's). texture is the render texture being bound, or null. Always true.
bool BindRenderTargetSurfaces(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture*& texture, int mipLevel, int cubeFace, int depthSlice,
                              std::uint32_t flags);
bool ApplyRenderTargetSetup(const RenderTargetSetup& setup, RenderTexture*& texture,
                            std::uint32_t flags);
