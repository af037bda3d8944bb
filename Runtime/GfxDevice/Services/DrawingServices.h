#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
struct RenderSurfaceBase;

// Drawing services that sit directly on the graphics device: procedural draws with their
// checks and statistics, clearing the active target, a textured quad for blits and binding
// render buffers given by script code. Main thread (or the thread recording graphics commands).

// Draws vertex-less geometry; more than one instance needs instancing support (an error
// otherwise, nothing drawn). Counts one draw of vertexCount x instanceCount elements.
void DrawProceduralChecked(GfxDevice& device, GfxPrimitiveType topology, int vertexCount,
                           int instanceCount);
// The same with the arguments in a compute buffer; needs instancing and compute support and
// a buffer. Counts one draw of one element.
void DrawProceduralIndirectChecked(GfxDevice& device, GfxPrimitiveType topology,
                                   ComputeBufferID argumentsBuffer, std::uint32_t argumentsOffset);

// How ClearActiveRenderTarget clears: through the device, or by drawing a quad with the
// built-in clear shader (when the viewport covers only part of the target, or the
// capabilities force it).
enum class ClearPath
{
    Device,
    Drawing,
};
ClearPath ChooseClearPath(const GfxDevice& device);
// Clears the colour, depth and stencil (flags 1, 2, 4) of the active target. The drawn clear
// uses pass (flags & 7) of the built-in clear shader, whose active sub-shader must have eight
// passes (otherwise nothing is cleared), over the viewport in a unit-square orthographic view.
void ClearActiveRenderTarget(GfxDevice& device, std::uint32_t clearFlags, const float color[4],
                             float depth, std::uint32_t stencil);

// Masks what the lenses of a stereo device hide: draws the triangles (count indices into
// pointCount points of x, y pairs on the unit square) black into colour and depth with pass 7 of
// the built-in clear shader, at depth 0.1 of a unit-square orthographic view. Triangles with
// an index outside the points are skipped; the device matrices are kept.
void DrawOcclusionTriangles(GfxDevice& device, const float* points, const std::int32_t* indices,
                            int count, int pointCount);

// Draws the unit quad with white colour at z = 0.1 through immediate mode, texture coordinates
// from the source rectangle (vertically swapped when flipped), with the pass's channels.
void DrawTexturedQuad(GfxDevice& device, std::int32_t passChannels, bool flip, float x, float y,
                      float width, float height);

// A render buffer as script code holds it: the owning render texture's instance id and the
// surface.
struct ScriptRenderBuffer
{
    std::int32_t renderTextureId = 0;
    RenderSurfaceBase* surface = nullptr;
};
// The text of the argument exception that a SetRenderTarget call with these buffers raises, or
// null when they can be bound.
const char* ValidateSetRenderTargetBuffers(int count, const ScriptRenderBuffer* colorBuffers,
                                           const ScriptRenderBuffer& depthBuffer);
// Binds up to eight colour surfaces and a depth surface, taking each surface's pending load
// and store actions (reset to 0 on the surface).
bool SetRenderTargetsFromSurfaces(GfxDevice& device, int count, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace,
                                  int depthSlice, std::uint32_t flags);

// The GL-style matrix operations of immediate-mode drawing, on the world, view and projection
// matrix stacks. Pop stores the restored projection, then the view, then the world matrix.
void GLPushMatrix(GfxDevice& device);
void GLPopMatrix(GfxDevice& device);
// The view matrix becomes the identity.
void GLLoadIdentity(GfxDevice& device);
// An orthographic projection over x 0..1, y 0..1 and depth -1..100, with an identity view.
void GLLoadOrtho(GfxDevice& device);
