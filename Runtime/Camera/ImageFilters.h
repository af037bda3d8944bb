#pragma once

#include <cstdint>

class Material;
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
