#pragma once

#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstdint>

// Surface flag bits the OpenGL ES back end reads.
enum RenderSurfaceFlagsGLES : std::uint32_t
{
    kSurfaceMipmapped = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceDepthCompare = 0x8,
    kSurfaceAutoGenerateMips = 0x80,
    kSurfaceVREyeTexture = 0x400,
};

// The back end's render surface record: the base record and the GL objects behind it. Plain
// zeroed memory like the base.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    // Shared by the aliases of a surface; allocated with its storage.
    std::int32_t* referenceCount;
    // The storage when the surface has no texture.
    std::uint32_t renderbuffer;
    // GLFormatGLES row; 0 until the storage is made.
    std::uint32_t formatRow;
    // The stencil of a depth renderbuffer on contexts without packed depth-stencil.
    std::uint32_t stencilRenderbuffer;
};

inline RenderSurfaceGLES* AsSurfaceGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}
