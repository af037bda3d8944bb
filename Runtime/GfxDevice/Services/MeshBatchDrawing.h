#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class ShaderPropertySheet;
class VertexDeclaration;
struct SharedGeometryFillJob;
struct VertexChannelsInfo;
struct VertexDataDescription;

// One small mesh merged into a dynamic batch: its vertices and 16-bit indices (stored as the
// batch's primitive kind), placed by its object-to-world matrix. The data must stay valid until
// the batch call returns.
struct MeshBatchItem
{
    Matrix4x4f objectToWorld;
    const VertexDataDescription* vertexData = nullptr;
    const std::uint16_t* indices = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    // The vertex transform's options for this mesh (BatchVertexFlags: channels the shader needs
    // that the mesh lacks are generated); 0 copies what the mesh has.
    std::uint32_t transformFlags = 0;
};

// One fill job of a dynamic batch: a run of items written from baseVertex on. joinIndex is the
// last strip index the job before it writes, repeated in front of this job's first strip.
struct DynamicBatchJob
{
    static constexpr std::uint32_t kMaxMeshes = 64;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::uint32_t vertexStride = 0;
    std::uint32_t streamChannelMask = 0;
    const MeshBatchItem* items = nullptr;
    std::uint32_t itemCount = 0;
    std::uint32_t baseVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint16_t joinIndex = 0;
};

// A group of jobs that share one streaming-buffer chunk and one draw.
struct DynamicBatchGroup
{
    static constexpr std::uint32_t kMaxJobs = 88;
    static constexpr std::uint32_t kMaxIndices = 32000;
    std::vector<DynamicBatchJob> jobs;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
};

// Indices the item takes in a batch of the kind: strips are rounded up to even and joined with
// two more after the batch's first mesh, quads become six per four.
std::uint32_t BatchedIndexCount(GfxPrimitiveType primitive, std::uint32_t indexCount,
                                bool firstInBatch);

// Cuts the items into groups of jobs: a job takes up to 64 meshes and closes once its indices
// reach the per-job budget; a group holds at most 88 jobs and ends before its indices would
// reach 32,000 or its vertices pass what 16-bit indices reach. Items without vertices or
// indices are left out.
std::vector<DynamicBatchGroup> PlanDynamicBatch(const MeshBatchItem* items, std::uint32_t count,
                                                GfxPrimitiveType primitive,
                                                std::uint32_t vertexStride,
                                                std::uint32_t streamChannelMask,
                                                std::uint32_t indexBudget);

// The fill function of a dynamic batch's shared fill: writes job jobIndex's meshes, transformed
// and rebased, at the write pointers the device handed out. jobData is the fill-job array of a
// block made by DrawDynamicBatch or by FillDynamicBatchJobsInPlace.
void FillDynamicBatchJob(void* jobData, unsigned jobIndex);

// Runs the fill of one group on this thread into the given memory (vertices at the batch
// stride, indices from the start); returns the indices written. For the tests and tools that
// want the batch's bytes without a device.
std::uint32_t FillDynamicBatchGroupInPlace(const DynamicBatchGroup& group, std::uint8_t* vertices,
                                           std::uint16_t* indices);

// What a dynamic batch draws with.
struct DynamicBatchSetup
{
    std::uint32_t channelMask = 0;
    std::uint32_t streamChannelMask = 0;
    // The channels the vertex transform copies from the meshes when the items generate others
    // of the stream channel mask (their transform flags); 0: all of the stream channel mask.
    std::uint32_t copiedChannelMask = 0;
    std::uint32_t vertexStride = 0;
    VertexDeclaration* declaration = nullptr;
    const ShaderPropertySheet* properties = nullptr;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::uint32_t workerCount = 0;
};

// Draws the items merged: each group is filled by jobs into one chunk of the device's streaming
// buffer (quads as triangles) and drawn once with the identity world matrix, after the property
// sheet (when given) is applied; each drawn group counts as one dynamic batch in the frame
// statistics.
void DrawDynamicBatch(GfxDevice& device, const MeshBatchItem* items, std::uint32_t count,
                      const DynamicBatchSetup& setup);

// What the batching decision knows of one render node's mesh.
struct MeshBatchCandidate
{
    bool staticallyBatched = false;
    bool optsOut = false;
    bool hasSecondStream = false;
    bool hasSubMesh = true;
    // CanDynamicBatchMesh's answer for the node's mesh.
    bool meshBatchable = false;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    const VertexDeclaration* declaration = nullptr;
    const VertexChannelsInfo* channels = nullptr;
    std::uint32_t channelBits = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
};

// Whether the node may start a dynamic batch at all: not static, one stream, no line strip, at
// most 31,999 indices (one more counted for strips), not opted out.
bool MayStartDynamicBatch(const MeshBatchCandidate& candidate);

// Whether two layouts hold the same channels in the same formats and dimensions.
bool ChannelsMatch(const VertexChannelsInfo& a, const VertexChannelsInfo& b);

// The end of the dynamic batch run starting at first (first + 1 when nothing joins it): the
// following nodes join while they qualify and match the first's kind, declaration, channel
// formats and bits, the vertex total stays below 65,536 and the index total (3 more per strip
// mesh) at most 32,000. A following node without a sub-mesh is passed over.
std::size_t DynamicBatchRunEnd(const MeshBatchCandidate* candidates, std::size_t count,
                               std::size_t first);
