#pragma once

#include <cstdint>

struct RenderSurfaceBase;

// How the shell describes a surface it wants the engine to wrap: size, depth (1 for display
// surfaces), sample count and the back-buffer flag (1 for display surfaces).
struct RenderBufferDesc
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t samples = 1;
    std::uint32_t backbuffer = 1;
};

// The plain functions through which the app shell turns its GL objects into engine render
// surfaces, destroys them, points the engine's render targets at them and copies a lower-
// resolution rendering onto the back buffer. Each takes the path of the rendering API the
// shell selected (GL ES here, Metal in RenderBufferServicesMetal.h); with neither selected the
// functions make nothing and return null. Main thread only, on the context of the
// surfaces concerned.

// Registers the GL object (a texture, or with `isRenderbuffer` a renderbuffer) under the
// surface's texture id (a new one when it has none) and sets the surface up around it; makes
// the surface when `existing` is null. A null GL name yields a surface without storage.
RenderSurfaceBase* CreateSurfaceFromGLObject(RenderSurfaceBase* existing, bool color,
                                             std::uint32_t glName, bool isRenderbuffer, int samples,
                                             std::uint32_t format, const RenderBufferDesc& desc);
// A surface without storage of the descriptor's size (sample count 1, format 64).
RenderSurfaceBase* CreateEmptySurface(RenderSurfaceBase* existing, bool color,
                                      const RenderBufferDesc& desc);
// Drops the surface's texture id and frees the record; null does nothing.
void DestroySurface(RenderSurfaceBase* surface);
// Before a pair of surfaces is destroyed: waits until the issued drawing has finished. (No
// camera module runs yet, so no camera can target them.)
void ReleaseCamerasTargeting(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The framebuffer through which the pair is rendered (the shell registers each one it makes).
void RegisterFramebufferEntry(std::uint32_t framebuffer, RenderSurfaceBase* color,
                              RenderSurfaceBase* depth);
// The framebuffer the engine draws its frames into on a GL context (0: the drawable's own), so
// that the device binds it again after rendering into render textures.
void RegisterBackBufferFramebuffer(const void* context, std::uint32_t framebuffer);
// Makes the colour surface (none when null) and the depth surface the render targets.
void SetRenderTargetSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Copies the engine's rendering (a texture surface) over the back-buffer pair: the screen
// manager's lower-resolution blit texture is bound to the source's storage, takes its size,
// and is drawn over the cleared destination.
void BlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor,
                      RenderSurfaceBase* destinationDepth);
// Drops what presenting made (the blit programs); the engine's shutdown calls it before the
// heaps close. The blit texture goes with the other objects.
void ReleasePresentResources();

// Whether a script's screenshot request waits.
bool IsScreenshotPending();
// Takes the waiting screenshot from the current frame at the screen's size: on GL ES from the
// framebuffer bound for reading, else from the device's back buffer.
void CaptureScreenshotBeforePresent();

// The player setting "disableDepthAndStencilBuffers" (false without player settings).
bool GetDisableDepthAndStencilBuffers();
// The current quality level's anti-aliasing sample count, or `defaultCount` without quality
// levels, clamped to 0..4.
int GetQualityAntiAliasing(int defaultCount);
int ClampQualityAntiAliasing(int sampleCount);
// Whether the active colour space setting is linear (1).
bool IsLinearColorSpace();

// The rendering API the shell selected (the shell's service).
int VeltaSelectedRenderingAPI();
