#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

#include <cstddef>
#include <cstdint>

class CallLayerGLES;
struct RenderSurfaceBase;

// The OpenGL ES back end's share of the render surfaces that the app shell makes around its own
// GL objects: their entries in the texture-id map, the surface records, the framebuffer each
// surface is rendered through, and the render-target binding. The GL objects stay the shell's:
// dropping an id or freeing a record never deletes them. Main thread only; the GL calls act on
// the current context.

// The native object a texture id names in the texture-id map for a shell GL object: a GL
// texture (GL_TEXTURE_2D) or renderbuffer (GL_RENDERBUFFER). The map holds the address of its
// texture record, which names the GL texture (0 for a renderbuffer), like every other entry of
// the back end.
struct GlesTextureObject
{
    TextureGLES record;
    std::uint32_t glName = 0;
    std::uint32_t glTarget = 0;
};

// Registers the GL object in the texture-id map under `textureId` when it is not 0 (replacing
// what it named), else under a new id; returns the id. A null name registers nothing: 0.
TextureID GlesRegisterGlObject(TextureID textureId, std::uint32_t glName, std::uint32_t glTarget);
// The GL object of an id registered here, or null.
const GlesTextureObject* GlesLookupTextureId(TextureID textureId);
// Removes an id registered here from the map (nothing for 0 or another id).
void GlesDropTextureId(TextureID textureId);
// The number of ids registered here.
std::size_t GlesTextureIdCount();

// A zeroed surface record of the back end with samples 1 and the colour flag as given, and its
// release.
RenderSurfaceBase* GlesAllocRenderSurfaceRecord(bool color);
void GlesFreeRenderSurfaceRecord(RenderSurfaceBase* surface);
// What the back end's record adds: the GL internal format (64 for a surface without storage)
// and the framebuffer it is rendered through, as registered (0: the bound drawable's own).
void GlesSetSurfaceFormat(RenderSurfaceBase* surface, std::uint32_t format);
std::uint32_t GlesSurfaceFormat(const RenderSurfaceBase* surface);
void GlesSetSurfaceFramebuffer(RenderSurfaceBase* surface, std::uint32_t framebuffer);
std::uint32_t GlesSurfaceFramebuffer(const RenderSurfaceBase* surface);
// The framebuffer the shell presents from for a GL context (its EGLContext): the device binds it
// whenever it draws to the back buffer. 0 (the default) is the context's own drawable.
void GlesSetContextBackBuffer(const void* context, std::uint32_t framebuffer);
std::uint32_t GlesContextBackBuffer(const void* context);

// The format value of a surface without storage.
inline constexpr std::uint32_t kGlesSurfaceFormatNone = 64;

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
// The same for a region of the texture: uvOffsetAndScale maps the target's 0-1 coordinates
// into the texture's.
bool GlesDrawTextureRegionOverTarget(std::uint32_t glTexture, const float uvOffsetAndScale[4]);
// The call layer for GL calls on the current context: the graphics device's on its own context,
// else one that only loads the entry points, made once per context. Null without a current
// context or when GL cannot be loaded.
CallLayerGLES* GlesCallLayerOfCurrentContext();
// Forgets the blit programs and call layers made for the contexts drawn on, before the engine's
// heaps close. Their GL names go with their contexts, which the shell destroys.
void GlesForgetBlitPrograms();
