#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class Matrix4x4f;
struct MeshBuffers;

// One sub-mesh drawn from a static batch's combined buffers. The triangle-list range is the
// mesh's alternative for a kind the device cannot draw as stored (none: index count 0).
struct StaticBatchSubMesh
{
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::uint32_t firstIndexByte = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleFirstIndexByte = 0;
    std::uint32_t triangleIndexCount = 0;
};

// The draw ranges of the sub-meshes: a triangle or quad sub-mesh that follows the one before it
// directly in the index buffer, with the same kind, widens that range; quads without a
// tessellation stage and strips with one take their triangle-list range.
std::vector<DrawBufferRange> BuildStaticBatchRanges(const StaticBatchSubMesh* subMeshes,
                                                    std::size_t count, bool tessellation);

// Draws the sub-meshes with one range draw at the batch's matrix, inside a draw section.
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& matrix, const MeshBuffers& buffers,
                     const StaticBatchSubMesh* subMeshes, std::size_t count);

// What the static-batch decision knows of one node's sub-mesh.
struct StaticBatchCandidate
{
    std::uint32_t staticBatchId = 0; // 0: not statically batched
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    const void* declaration = nullptr;
    std::uint32_t channelBits = 0;
    std::uint32_t indexCount = 0;
};

// The end of the static-batch run starting at first: following nodes of the same batch, kind,
// declaration and channel bits join while the index total (3 more per strip) stays at most
// 49,152.
std::size_t StaticBatchRunEnd(const StaticBatchCandidate* candidates, std::size_t count,
                              std::size_t first);
