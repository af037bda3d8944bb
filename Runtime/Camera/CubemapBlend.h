#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class GfxDevice;
class Material;
class RenderTexture;
class Texture;

// Cube faces in the order +X, -X, +Y, -Y, +Z, -Z; face masks use bit i for face i.

// The view matrix of a camera at `position` looking through face `face`: the face's rotation
// times a translation by minus the position.
Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& position);
// The cube lookup direction of corner `corner` of the full-face quad (corner 0 at screen
// (0, 0), 1 at (1, 0), 2 at (1, 1), 3 at (0, 1)).
Vector3f CubeFaceCorner(int face, int corner);

// What the face quads of one blend or blur share: the material whose pass is current and the
// vertex channels its pass takes.
struct CubeDrawContext
{
    Material* material = nullptr;
    int pass = 0;
    std::int32_t channels = -1;
    GfxDevice* device = nullptr;
};

// Binds mip `mip` of face `face` of the destination, clears it first on devices that want
// clears before full overwrites, readies the context's pass with the material's current
// values and draws the face's quad at the depth with the corner directions as texture
// coordinates.
void DrawCubeFaceQuad(CubeDrawContext& context, RenderTexture& destination, int mip, int face,
                      float depth);

// Every mip of every face of the destination becomes A and B mixed by t (clamped to 0..1); only
// level 0 when the destination has no mips or makes them itself. False without the
// "Hidden/CubeBlend" shader.
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t);

// Blurs the mip chain of cube A (level 0 the source) with B as the other half of a ping-pong
// pair, over the masked faces, from level `first` to `last`; with `convolve` the levels are
// then filled from fractional source levels. -1 when it could not start (a texture or the
// "Hidden/CubeCopy" or "Hidden/CubeBlur" shader missing), else 1 when A holds the result,
// 0 when B does.
int BlurCubemapMips(RenderTexture* a, RenderTexture* b, std::uint32_t options,
                    std::uint32_t faceMask, int first, int last, bool convolve);

// Forgets the three materials (the graphics are shut down).
void ForgetCubemapMaterials();
