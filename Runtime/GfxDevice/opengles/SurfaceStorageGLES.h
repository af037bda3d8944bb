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

// A renderbuffer of the row's internal format; multisampled above one sample.
std::uint32_t CreateRenderbuffer(CallLayerGLES& layer, int samples, GLFormatGLES row, int width,
                                 int height);
void DeleteRenderbuffer(CallLayerGLES& layer, std::uint32_t& renderbuffer);
