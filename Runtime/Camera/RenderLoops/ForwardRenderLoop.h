#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

#include <cstdint>
#include <vector>

class ForwardAdditionalLights;
class ShaderPass;
class SceneCullingOutput;

// Light modes of shader passes.
enum PassLightMode : int
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModeShadowCaster = 8,
    kLightModeMotionVectors = 12,
};

// One pass of one queue entry to draw.
struct ForwardPassRecord
{
    static constexpr std::uint32_t kPassIndexMask = 0xFF;
    static constexpr int kLightModeShift = 8;
    static constexpr std::uint32_t kFirstPass = 1u << 24;
    static constexpr std::uint32_t kMultiplePasses = 1u << 25;
    static constexpr std::uint32_t kGrabPass = 1u << 26;
    static constexpr std::uint32_t kBakedLighting = 1u << 27;

    ShaderPass* pass = nullptr;
    std::int32_t entryIndex = 0;
    std::uint32_t flags = 0;

    int PassIndex() const { return int(flags & kPassIndexMask); }
    int LightMode() const { return int((flags >> kLightModeShift) & 0xFF); }
};

// What two consecutive draws share: 0 when they may share all state, else why they may not
// (3 material, 4 pass, 5 negative scale, 6 shadow range, 1 other flags, 15 lightmaps).
struct DrawKey
{
    const void* material = nullptr;
    const void* shader = nullptr;
    const ShaderPass* pass = nullptr;
    // Bits 0-14 sub-shader, 15 negative scale, 16 LOD fade, 17 negative LOD fade, 18 shadow
    // range.
    std::uint32_t flags = 0;
    std::uint32_t lightmapIndices = 0;
};
int CompareDrawKeys(const DrawKey& a, const DrawKey& b);

// The two pass orders: opaque work groups state (coarse distance buckets, front to back),
// transparent work goes back to front. Total: the last comparison is the entry index.
struct PassOrderInputs
{
    const std::vector<RenderQueueEntry>* entries;
    const RenderNodeQueue* nodes;
    bool sortByDistance;
};
// What the orders compare of one pass, gathered from its entry and node.
struct ForwardPassSortKey
{
    std::uint32_t sortingKey;
    std::int32_t renderQueue;
    bool firstPass;
    bool hasRanges;
    std::uint32_t batchKey;
    std::uint32_t meshId;
    std::uint32_t firstSubMesh;
    std::uint32_t distanceBucket;
    std::uint32_t lightmapIndices;
    std::int32_t shaderId;
    int passIndex;
    std::uint32_t meshKey;
    float sortDistance;
    std::uint32_t sortIndex;
    std::uint32_t sortingGroupKey;
    std::uint32_t nodeIndex;
    std::uint32_t materialIndex;
    std::int32_t entryIndex;
    std::uint32_t recordIndex = 0;
};
ForwardPassSortKey MakeForwardPassSortKey(const PassOrderInputs& in, const ForwardPassRecord& record);
bool OpaqueKeyLess(const ForwardPassSortKey& a, const ForwardPassSortKey& b, bool sortByDistance);
bool TransparentKeyLess(const ForwardPassSortKey& a, const ForwardPassSortKey& b,
                        bool sortByDistance);
// Sorts the passes in a job by the opaque or the transparent order.
void SortForwardPasses(const PassOrderInputs& in, bool opaque,
                       std::vector<ForwardPassRecord>& passes);
bool OpaquePassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                    const ForwardPassRecord& b);
bool TransparentPassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                         const ForwardPassRecord& b);

// The enabled passes of every entry of the queue, in entry then pass order. Vertex-lit renders
// take only the vertex passes; the others the ALWAYS and FORWARDBASE passes, and FORWARDADD
// for objects with additional per-pixel lights (none without `additional`).
void CollectForwardPasses(const RenderLoopContext& context,
                          const std::vector<RenderQueueEntry>& queue, bool vertexLit,
                          std::vector<ForwardPassRecord>& passes,
                          const ForwardAdditionalLights* additional = nullptr);

// Draws one queue of the context: collects, sorts and draws its passes, clearing the camera's
// target first when asked. jobFlags bit 0 turns dynamic batching off.
void RenderForwardQueue(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                        SceneCullingOutput& culling, bool opaque, std::uint32_t jobFlags,
                        bool clearTarget, std::uint32_t extraFlags);
