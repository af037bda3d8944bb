#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class LineParameters;
class Matrix4x4f;

// The vertex of line and trail strips: position, colour (red in the lowest byte), u, v.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == 24);

// Turns a polyline into one triangle strip of coloured, textured vertices facing the viewer
// (alignment 0, in the builder space of the view) or lying in the renderer's XY plane
// (alignment 1), with mitred or rounded corners and round caps.
namespace LineBuilder
{
// The exact number of vertices BuildGeometry writes; pointCount is the number of positions,
// plus one with loop.
std::uint32_t VertexCount(std::uint32_t pointCount, const LineParameters& parameters, bool loop);

// Writes VertexCount vertices: positions go into builder space through toBuilder and the
// written vertices out through toOutput.
void BuildGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toBuilder,
                   const Matrix4x4f& toOutput, const Vector3f* positions, std::uint32_t pointCount,
                   bool loop);

// The offset of a corner between the two unit directions, limited to length 4; the first
// direction itself where they are parallel or reversed.
Vector2f ComputeMiter(const Vector2f& a, const Vector2f& b);
} // namespace LineBuilder
