#pragma once

#include <cstdint>

class GfxDeviceMetal;
class MTLTexture;
struct RenderBufferDesc;
struct RenderSurfaceBase;

// The Metal share of the render-buffer services: the shell's Metal textures as render surfaces
// of the Metal back end. Every function does nothing (and returns null) without a Metal back
// end. Main thread, or the thread driving the back end.

// The Metal back end, directly or behind the threaded client; null when the device is another.
// Called off the render thread behind the threaded client, it first waits until the render
// thread has run everything recorded, so the caller may use the back end until it records more.
GfxDeviceMetal* CurrentMetalBackEnd();

// Registers the texture under the surface's texture id and sets the surface up around it in
// the texture's pixel format; makes the surface when `existing` is null. A null texture yields
// a surface without storage.
RenderSurfaceBase* CreateSurfaceFromMetalTexture(RenderSurfaceBase* existing, bool color,
                                                 MTLTexture* texture, const RenderBufferDesc& desc);
// As above for colour, keeping the multisample resolve texture (null: none).
RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* existing, MTLTexture* texture,
                                           MTLTexture* resolve, const RenderBufferDesc& desc);
// As above for depth, keeping the stencil texture (null: the depth texture stencils).
RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* existing, MTLTexture* depth,
                                           MTLTexture* stencil, const RenderBufferDesc& desc);

RenderSurfaceBase* CreateEmptySurfaceMetal(RenderSurfaceBase* existing, bool color,
                                           const RenderBufferDesc& desc);
void DestroySurfaceMetal(RenderSurfaceBase* surface);
void SetRenderTargetSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Copies the source's storage over the destination colour surface's: sizes that differ copy the
// region both have.
void BlitToBackbufferMetal(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor);
