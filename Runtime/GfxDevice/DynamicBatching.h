#pragma once

#include <cstddef>
#include <cstdint>

// The arithmetic of batching small meshes into the device's streaming buffer: primitive counts,
// index rebasing and strip joining, quad conversion, the limits a mesh must meet to be batched,
// and the layout of jobs that share one chunk. Primitive kinds: 0 triangles, 1 triangle strip,
// 2 quads, 3 lines, 4 line strip, 5 points.

// Primitives drawn from n vertices (kinds outside 0 to 5 count 0).
std::int32_t PrimitiveCountForVertices(std::int32_t kind, std::int32_t vertices);
// Primitives counted by the batch statistics for n indices; quads count two triangles each.
std::int32_t PrimitiveCountForIndices(std::int32_t kind, std::int32_t indices);

// Writes (a, b, c, a, c, d) for every quad (a, b, c, d) of the source; returns the indices
// written (count / 4 x 6).
std::size_t QuadIndicesToTriangles(const std::uint16_t* quads, std::size_t count,
                                   std::uint16_t* triangles);

// Copies count indices rebased by baseVertex - firstVertex. With joinStrip, when the batch
// already holds vertices (baseVertex not 0), two degenerate indices come first (the last index
// before destination again, then the first new one), and an odd count repeats its last index to
// keep the winding. Returns the indices written.
std::size_t CopyIndicesWithOffset(std::uint16_t* destination, const std::uint16_t* source,
                                  std::size_t count, std::uint32_t firstVertex,
                                  std::uint32_t baseVertex, bool joinStrip);

// Every channel bit from the lowest to the highest requested one among bits 2 to 6 (colour and
// the texture coordinates), so that they form one block.
std::uint32_t ChannelMaskWithAllAbove(std::uint32_t channelMask);

// Whether a mesh is small enough to be transformed on the CPU into a batch: at most 300
// vertices with CPU-side data, and at most 900 vertex components for the requested channels;
// then the mesh layer's own flag decides.
bool CanDynamicBatchMesh(std::uint32_t vertexCount, bool hasCpuVertexData,
                         std::uint32_t channelMask, bool meshAllowsBatching);

// Indices one batch job may take with this many job workers (none counts as one).
std::uint32_t DynamicBatchIndexBudget(std::uint32_t workerCount);

// Jobs that write into one shared chunk: the common stride is the least common multiple of
// theirs, and each job's first vertex is rounded up to a multiple of its own stride.
struct SharedFillJobLayout
{
    std::uint32_t vertexStride = 0;
    std::uint32_t vertexCount = 0;
};
struct SharedFillLayout
{
    std::uint32_t stride = 0;
    std::uint32_t totalVertices = 0;
    std::uint64_t totalBytes = 0;
};
// Writes each job's byte offset within the chunk into offsets (count entries).
SharedFillLayout ComputeSharedFillLayout(const SharedFillJobLayout* jobs, std::size_t count,
                                         std::uint64_t* offsets);

class Matrix4x4f;
struct VertexDataDescription;

// Writes vertexCount vertices of the mesh from firstVertex on, transformed by the matrix, in
// the batch layout of the stream channel mask: position, normal (bit 1), the block of colour
// and texture-coordinate channels (bits 2 to 6), tangent (bit 7). Returns the vertex count, or
// 0 when the range lies outside the mesh's data.
std::uint32_t TransformBatchVertices(std::uint8_t* destination, const Matrix4x4f& matrix,
                                     const VertexDataDescription& vertexData,
                                     std::uint32_t firstVertex, std::uint32_t vertexCount,
                                     std::uint32_t streamChannelMask, std::uint32_t passThrough0,
                                     std::uint32_t passThrough1);
