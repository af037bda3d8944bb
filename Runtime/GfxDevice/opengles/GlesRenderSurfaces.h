#pragma once

#include <cstdint>

struct RenderSurfaceBase;

// The OpenGL ES back end's share of the render surfaces that the app shell makes around its own
// GL objects: the texture-id map entries of those objects, the surface records, the framebuffer
// each surface is rendered through, and the render-target binding. The GL objects stay the
// shell's: dropping an id or freeing a record never deletes them. Main thread only; the GL
// calls act on the current context.

// What a texture id names: a GL texture (GL_TEXTURE_2D) or renderbuffer (GL_RENDERBUFFER).
struct GlesTextureIdEntry
{
    std::uint32_t glName = 0;
    std::uint32_t glTarget = 0;
};

// Registers the GL object under `textureId` when above 0 (replacing what it named), else under
// a new id; returns the id. Null names register nothing and return 0.
std::int32_t GlesRegisterGlObject(std::int32_t textureId, std::uint32_t glName,
                                  std::uint32_t glTarget);
// The entry of an id, or null.
const GlesTextureIdEntry* GlesLookupTextureId(std::int32_t textureId);
// Removes the id from the map (nothing for 0 or an unknown id).
void GlesDropTextureId(std::int32_t textureId);
// The number of ids in the map.
std::size_t GlesTextureIdCount();

// A zeroed surface record of the back end (colour flag set as given), and its release.
RenderSurfaceBase* GlesAllocRenderSurfaceRecord(bool color);
void GlesFreeRenderSurfaceRecord(RenderSurfaceBase* surface);
// The framebuffer a surface is rendered through, as registered (0: the bound drawable's own).
void GlesSetSurfaceFramebuffer(RenderSurfaceBase* surface, std::uint32_t framebuffer);
std::uint32_t GlesSurfaceFramebuffer(const RenderSurfaceBase* surface);

// Binds the framebuffer of the colour surface (of the depth surface when there is no colour)
// and sets the viewport to its size. False when both are null.
bool GlesSetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Forgets the GL state the back end assumes, so that the next calls set everything again.
void GlesResetCachedState();
// Clears the bound colour target to all zero.
void GlesClearColorTarget();
// Draws the 2D texture over the whole bound target. False (printed) when the blit program
// cannot be made on the current context.
bool GlesDrawTextureOverTarget(std::uint32_t glTexture);
