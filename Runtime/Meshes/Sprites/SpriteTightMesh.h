#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Sprites/OutlinePath.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class SharedMeshData;
class Texture2D;
class VertexData;

// The pixel block of a sprite rectangle inside its texture: whole pixels around the rectangle,
// cut at the texture's far edges. Invalid when the rectangle starts before the texture or ends
// more than a pixel beyond it.
struct SpriteTextureBlock
{
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    bool invalid = false;
};
SpriteTextureBlock ClampSpriteRectToTexture(std::int32_t textureWidth, std::int32_t textureHeight,
                                            const Rectf& rect);

// What the outline and tight-mesh generation works from.
struct SpriteOutlineRequest
{
    PPtr<Texture2D> texture;
    Rectf rect;
    Vector2f offset{0.0f, 0.0f};
    std::uint8_t alphaThreshold = 0;
    bool holeDetection = true;
    std::uint32_t extrude = 0;
    // Polygon meshes keep the tessellator's fractional vertices.
    bool isPolygon = false;
    float pixelsPerUnit = 100.0f;
    float detail = -1.0f;
    // The outlines given (points around the rectangle's centre) replace tracing; they are
    // then not written.
    bool outlinesAreInput = false;
};

// Traces the sprite rectangle's alpha (or takes the given outlines) and writes whichever
// outputs are given: outlines in pixels around the pivot, the triangle mesh, the shape's bounds
// in pixels of the rectangle's block, and the UV mapping.
void GenerateSpriteMeshAndOutline(const SpriteOutlineRequest& request, SpriteOutlines* outlines,
                                  SharedMeshData* mesh, Rectf* bounds, Vector4f* uvTransform);

// Triangulates the paths with the non-zero winding rule into merged 2D vertices and 16-bit
// triangle indices. No path leaves the outputs untouched.
void TessellateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& vertices,
                        std::vector<std::uint16_t>& indices, bool snapToPixels);

// The boundary loops of a triangle mesh (edges used by one triangle), chained end to start,
// as positions; separate loops follow one another.
void ExtractBoundaryOutline(const std::uint16_t* indices, std::uint32_t indexCount,
                            const VertexData& vertices, SpriteOutline& outline);
