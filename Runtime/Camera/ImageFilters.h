#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class Material;
class Object;
class RenderTexture;
class Texture;
struct PassContext;
struct Vector2f;

// The blits: a quad over the whole target drawn through a material, with the source texture
// as the blit's "_MainTex". Main thread, while a frame is drawn; every device state a blit
// changes (matrices, wireframe) is put back, the target it binds stays bound.

// Bits of the blit flags word.
enum BlitFlags : std::uint32_t
{
    kBlitBindTarget = 1u << 0,
    kBlitSetMainTexture = 1u << 1,
    kBlitKeepViewport = 1u << 2,
};

// Draws pass `pass` of the material (-1: every pass of its first sub-shader, in order) over
// the destination (null: the back buffer). The depth slice counts for 2D-array, 3D and
// cube-array destinations only; the cube face is -1 for none.
void BlitWithMaterial(PassContext& context, Texture* source, RenderTexture* destination,
                      int depthSlice, Material& material, int pass, std::uint32_t flags,
                      int cubeFace, const Vector2f& scale, const Vector2f& offset);

// The plain copy material of shader "Hidden/BlitCopy" (textureArray: of
// "Hidden/VR/BlitCopyFromTexArray"), made on first use and kept for the rest of the run; null
// (reported) while the shader cannot be found.
Material* GetBlitCopyMaterial(bool textureArray);
// The same for the copy of a depth-format texture, shader "Hidden/BlitCopyDepth".
Material* GetBlitCopyDepthMaterial();

// One script post-processing step of a camera: the callback reads the source (null: the back
// buffer) and writes the destination (null: the back buffer).
struct ImageFilter
{
    using Callback = void (*)(Object* behaviour, RenderTexture* source, RenderTexture* destination);

    Object* behaviour = nullptr;
    Callback callback = nullptr;
    // The step turns a high dynamic range image into a low one: the steps after it work in LDR.
    bool transformsToLDR = false;
    // The step runs after the opaque geometry instead of after everything.
    bool opaque = false;
};
using ImageFilterList = std::vector<ImageFilter>;

// A camera's two lists: the filters after the opaque geometry and those after everything.
struct ImageFilterLists
{
    ImageFilterList opaque;
    ImageFilterList final;

    // Replaces any filter of the same behaviour; the filter joins its list after the last
    // filter whose behaviour does not come later in its game object's component list (a
    // behaviour without a game object counts as position -1), so that the filters run in
    // component order and equal positions in the order they were added.
    void Add(const ImageFilter& filter);
    void Remove(const Object* behaviour);
};

// What the filter chain needs of the camera stack being rendered: its targets (null: the back
// buffer) and its first camera.
struct ImageFilterStackTargets
{
    // The final target with and without forcing the stack's intermediate texture.
    RenderTexture* finalTargetForced = nullptr;
    RenderTexture* finalTarget = nullptr;
    RenderTexture* targetForCamera = nullptr;
    RenderTexture* destination = nullptr;
    bool firstCameraIsLast = true;
    // The first camera's pixel rectangle, rounded to pixels.
    RectInt firstCameraPixelRect;
};

namespace ImageFilters
{
// The filters of a camera after its opaque geometry, in place on the stack's intermediate
// target; returns the texture the camera renders into afterwards.
RenderTexture* RenderOpaqueImageFilters(PassContext& context, const ImageFilterList& filters,
                                        const ImageFilterStackTargets& stack);
// The filters after everything, from the intermediate target to the final one; returns the
// texture the camera renders into afterwards.
RenderTexture* RenderImageFilters(PassContext& context, const ImageFilterList& filters,
                                  const ImageFilterStackTargets& stack);
// Runs the filters from the source to the destination through temporaries of the pool, each
// returned once it has been read; without filters the source is copied to a different
// destination. A temporary the pool cannot supply is handed to the filter as null.
void RunFilterChain(PassContext& context, RenderTexture* source, RenderTexture* destination,
                    const ImageFilterList& filters, const ImageFilterStackTargets& stack);

// Copies the source into the destination with the copy material of the source's kind; a null
// source copies the current render target (the current camera's pixels) into the destination.
void Blit(PassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
          bool keepViewport);
// Draws every pass of the material into the destination with one texture coordinate per
// offset (in source texels), the first offset also as "_BlurOffsets".
void BlitMultiTap(PassContext& context, Texture* source, RenderTexture* destination,
                  int depthSlice, Material& material, int offsetCount, const Vector2f* offsets,
                  int cubeFace);

// Temporaries of the chain, named "ImageEffects Temp"; null when the pool has none.
RenderTexture* GetTemporaryLike(const RenderTexture& like, bool hdr);
RenderTexture* GetTemporaryScreen(bool withDepth, bool hdr, int antiAliasing, bool halfWidth,
                                  bool halfHeight, bool stereoArray);
void ReleaseTemporary(RenderTexture* texture);

// Tells the device the target's old contents are not needed (null: the back buffer).
void DiscardTargetContents(RenderTexture* target);
// Multisampled targets are read through their resolved buffer while the flag is on.
void MarkResolvedSource(RenderTexture* target, bool on);

// Formats 1, 2, 3, 11, 12, 13, 14, 15 and 22.
bool IsFloatColorFormat(int format);
} // namespace ImageFilters
