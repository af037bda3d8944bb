#pragma once

#include <cstdint>

struct SpriteSharedGeometry;
struct VertexDataDescription;

// The description that dynamic batching takes for one sprite: the geometry's layout, vertex
// data and size, with the given vertex count (callers pass the geometry's own).
void FillVertexDataDescription(const SpriteSharedGeometry& geometry, VertexDataDescription& out,
                               std::uint32_t vertexCount);
