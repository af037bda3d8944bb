#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

#include <cstdint>

class CallLayerGLES;
class GfxDevice;
struct RenderSurfaceGLES;
struct TextureGLES;

// The GL objects behind render surfaces: a texture registered under the surface's texture id,
// or renderbuffers when it has none. Surfaces may be shared (a reference count) and aliased
// under a second id. Render thread only.

void CreateColorSurfaceStorageGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface,
                                   GLFormatGLES row);
void CreateDepthSurfaceStorageGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface,
                                   GLFormatGLES row);
// Drops one reference; the last one releases the GL objects through the device.
void ReleaseSurfaceStorageGLES(CallLayerGLES& layer, GfxDevice& device, RenderSurfaceGLES& surface);
// Takes another reference and names the same texture under `newTexture` as well.
void AliasSurfaceGLES(RenderSurfaceGLES& surface, TextureID newTexture);
// The texture record of a surface that renders into a texture, made with a GL name.
TextureGLES* GetOrCreateSurfaceTextureGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface);

// What the platform layer says of a surface it made around its own GL objects.
struct NativeSurfaceDescGLES
{
    int width = 0;
    int height = 0;
    int depth = 1;
    int samples = 1;
    bool backBuffer = false;
};

// A surface without storage that stands for a back buffer of the description's size.
void InitBackBufferSurfaceGLES(RenderSurfaceGLES& surface, bool color,
                               const NativeSurfaceDescGLES& description);
RenderSurfaceGLES* CreateBackBufferSurfaceGLES(GfxDevice& device, bool color,
                                               const NativeSurfaceDescGLES& description);
// Names a platform GL texture by the surface's texture id (a new id when it has none); 0
// without a surface id or GL name.
TextureID WrapNativeTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface,
                                std::uint32_t glName);
// A surface record (allocated when none is given) over a platform texture id or renderbuffer.
RenderSurfaceGLES* CreateSurfaceFromNativeGLES(CallLayerGLES& layer, GfxDevice& device,
                                               RenderSurfaceGLES* surface, int color,
                                               TextureDimension dimension, TextureID texture,
                                               std::uint32_t renderbuffer, GLFormatGLES row,
                                               std::uint32_t flags,
                                               const NativeSurfaceDescGLES& description);
RenderSurfaceGLES* CreateSurfaceFromNativeFormatGLES(CallLayerGLES& layer, GfxDevice& device,
                                                     RenderSurfaceGLES* surface, int color,
                                                     TextureDimension dimension, TextureID texture,
                                                     std::uint32_t renderbuffer,
                                                     GLenum internalFormat, std::uint32_t flags,
                                                     const NativeSurfaceDescGLES& description);

// A renderbuffer of the row's internal format; multisampled above one sample.
std::uint32_t CreateRenderbuffer(CallLayerGLES& layer, int samples, GLFormatGLES row, int width,
                                 int height);
void DeleteRenderbuffer(CallLayerGLES& layer, std::uint32_t& renderbuffer);
