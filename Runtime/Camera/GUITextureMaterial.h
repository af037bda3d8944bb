#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

class GfxDevice;
class Material;
class Texture;
struct PassContext;
class VertexDeclaration;

// What the GUI texture drawing shares: the material of shader "Hidden/Internal-GUITexture",
// the scale that shows only the image of a texture kept padded to a power of two, and the
// drawing of screen-space geometry in the GUI texture vertex format.

// Position, colour (4 bytes) and the first texture coordinates: 24 bytes.
struct GUITextureVertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24);
// Its channels (position, colour, first texture coordinates) and the device's declaration.
constexpr std::uint32_t kGUITextureChannels = 13;
VertexDeclaration* GUITextureVertexDeclaration(GfxDevice& device);

// Made on first use (hidden, hide flags 61) and kept; null while the shader cannot be found,
// looked for again on the next call.
Material* GetGUITextureMaterial();
// Forgets the material (the GUI texture class is cleaned up).
void ForgetGUITextureMaterial();

// The "_MainTex" scale of a texture: its image's share of the padded size when it is stored
// padded and its size is not a power of two, each component 1 when its divisor is below 1;
// (1, 1) otherwise.
Vector2f GUITextureMainTexScale(const Texture& texture, int mipLimit);
// The mip limit that applies to the texture: the global one when it has mips, else 0.
int GUITextureMipLimit(const Texture& texture);

// Bytes of the colour in the vertex, each channel clamped to 0..1, times 255, rounded.
std::uint32_t GUITextureVertexColour(float r, float g, float b, float a);

// The 54 indices of a 4 x 4 vertex grid, three cells a row.
void FillNineSliceIndices(std::uint16_t (&indices)[54]);

// Draws the geometry from the device's streaming buffer with the pass already set up, whose
// shader reads `shaderChannels`; a full buffer draws nothing.
void DrawGUITextureVertices(GfxDevice& device, std::uint32_t shaderChannels,
                            const GUITextureVertex* vertices, int vertexCount,
                            const std::uint16_t* indices, int indexCount);
// Draws the geometry with pass `pass` of the material (-1: every pass) from the device's
// streaming buffer; a pass that cannot be set up or a full buffer draws nothing.
void DrawGUITextureGeometry(GfxDevice& device, PassContext& context, Material& material, int pass,
                            const GUITextureVertex* vertices, int vertexCount,
                            const std::uint16_t* indices, int indexCount);
