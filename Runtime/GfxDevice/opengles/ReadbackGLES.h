#pragma once

#include <cstdint>

class CallLayerGLES;
class FramebufferGLES;
class GfxDeviceGLES;
class ImageView;
struct RenderSurfaceBase;
struct TextureGLES;

// Moving pixels out of render targets on the OpenGL ES back end: multisample resolves, copies
// of the current target into textures and reads into CPU images. Each restores the
// framebuffer bindings it changes.

// Whether reading the source (into the destination, when given) needs a resolve first.
bool NeedsResolveGLES(CallLayerGLES& layer, const RenderSurfaceBase* source,
                      const RenderSurfaceBase* destination);
// Resolves the source, a colour surface of the bound target, into the destination.
void ResolveSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceBase* destination,
                        RenderSurfaceBase* source);
// Copies a rectangle of colour surface 0 of the bound target into level `mipLevel` of the
// texture at (destinationX, destinationY).
void CopyTargetToTextureGLES(GfxDeviceGLES& device, TextureGLES& destination, int mipLevel, int x,
                             int y, int width, int height, int destinationX, int destinationY);
// Reads a rectangle of colour surface 0 of the bound target into the image at (destinationX,
// destinationY). False, with the image untouched, for an image format it cannot fill.
bool ReadPixelsIntoImageGLES(GfxDeviceGLES& device, ImageView& image, int x, int y, int width,
                             int height, int destinationX, int destinationY);
