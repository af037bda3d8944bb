#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RenderNodeQueue;
class SharedMaterialData;
struct DrawBufferRange;
struct MeshBuffers;

// One material of a render node: its live data (one reference held by the node) and its
// custom render queue (-1: the shader's).
struct RenderNodeMaterial
{
    SharedMaterialData* data = nullptr;
    std::int32_t customRenderQueue = -1;
};

// Draws one sub-mesh of node `nodeIndex` with what the bound shader asks for.
using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                        std::uint32_t channelMask, int subMeshIndex);
// Draws several nodes that share a material.
using RenderNodeBatchDrawCallback = void (*)(const RenderNodeQueue& queue,
                                             const std::uint32_t* nodeIndices, int count,
                                             std::uint32_t channelMask, int subMeshIndex);
// Draws several nodes that share a material, each with its own sub-mesh: the nodes of one static
// batch draw different sub-meshes of their combined mesh.
using RenderNodeSubMeshBatchDrawCallback = void (*)(const RenderNodeQueue& queue,
                                                    const std::uint32_t* nodeIndices,
                                                    const std::int32_t* subMeshIndices, int count,
                                                    std::uint32_t channelMask);
using RenderNodeCleanupCallback = void (*)(RenderNodeQueue& queue, std::uint32_t nodeIndex);
// The buffers and draw range of one sub-mesh of the node, for drawing it instanced; false when
// it cannot be drawn.
using RenderNodeDrawRangeCallback = bool (*)(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                             std::uint32_t channelMask, int subMeshIndex,
                                             MeshBuffers& buffers, DrawBufferRange& range);

// What the instanced sprite draw reads of a sprite node: its colour and flips for the
// per-instance arrays, and what tells its geometry from another's. Instances share a draw while
// they share the device buffers and the index count and their four geometry parameters agree.
struct RenderNodeSpriteInstance
{
    const void* geometry = nullptr;
    std::uint32_t indexCount = 0;
    float geometryParameters[4] = {};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
};
using RenderNodeSpriteInstanceCallback = void (*)(const RenderNodeQueue& queue,
                                                  std::uint32_t nodeIndex,
                                                  RenderNodeSpriteInstance& out);

// A visible renderer copied for one camera render, so that render jobs read nothing of the
// renderer itself.
struct QueuedRenderNode
{
    RendererTransformInfo transform;
    RendererSettingsBlock block;
    std::uint32_t layer = 0;
    std::uint32_t materialCount = 0;
    // The id the mesh-drawing renderers put here; the render loops fold its low bits into
    // their batch keys.
    std::uint32_t meshId = 0;
    float lodFade = 0;
    float sortBias = 0;
    std::int16_t lightProbeProxyVolumeIndex = -1;
    std::uint16_t sortIndex = 0;
    std::int16_t reflectionProbeIndices[2] = {-1, -1};
    std::int32_t lightProbeTetrahedron = -1;
    // Bit 0: drawn with the default vertex colour; bit 1: not statically batched.
    std::uint8_t drawFlags = 0;
    RenderNodeMaterial* materials = nullptr;
    // One reference held while set.
    ShaderPropertySheet* customProperties = nullptr;
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeBatchDrawCallback batchDraw = nullptr;
    // Draws the node with the last frame's positions added as an extra vertex stream, for the
    // motion-vector pass of nodes whose renderer supplies them (settings bit 9); null: `draw`.
    RenderNodeDrawCallback motionVectorDraw = nullptr;
    // Set beside batchDraw by renderers whose statically batched nodes join across sub-meshes.
    RenderNodeSubMeshBatchDrawCallback subMeshBatchDraw = nullptr;
    RenderNodeCleanupCallback cleanup = nullptr;
    // Set by renderers whose nodes may be drawn with GPU instancing.
    RenderNodeDrawRangeCallback drawRange = nullptr;
    // Set by sprite renderers beside drawRange: their nodes are drawn instanced as sprites.
    RenderNodeSpriteInstanceCallback spriteInstance = nullptr;
    void* customData = nullptr;
    std::int32_t instanceId = 0;
    BaseRenderer* renderer = nullptr;
};

// Growing scratch memory of one queue: blocks of at least 32 KiB, freed with the queue.
class RenderNodeScratch
{
public:
    static constexpr std::size_t kMinimumBlockSize = 32768;

    explicit RenderNodeScratch(MemLabelIdentifier label) : m_Label(label) {}
    RenderNodeScratch(const RenderNodeScratch&) = delete;
    RenderNodeScratch& operator=(const RenderNodeScratch&) = delete;
    ~RenderNodeScratch() { Clear(); }

    // 16-byte aligned memory of the size, valid until Clear.
    void* Allocate(std::size_t size);
    void Clear();

private:
    struct Block
    {
        std::uint8_t* memory;
        std::size_t size;
        std::size_t used;
    };
    MemLabelIdentifier m_Label;
    std::vector<Block> m_Blocks;
};

// The render nodes of one camera render, with their material and custom-data storage.
class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelIdentifier label);
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;
    ~RenderNodeQueue() { Clear(); }

    // A new node at the end; its index.
    std::uint32_t AddNode();
    std::size_t GetNodeCount() const { return m_Nodes.size(); }
    QueuedRenderNode& GetNode(std::uint32_t index) { return m_Nodes[index]; }
    const QueuedRenderNode& GetNode(std::uint32_t index) const { return m_Nodes[index]; }
    RenderNodeScratch& GetScratch() { return m_Scratch; }
    // Takes back the last node (its cleanup callback run and its references dropped), for a
    // node whose building failed half way.
    void RemoveLastNode();

    // Runs every node's cleanup callback, drops the references the nodes hold and empties the
    // queue.
    void Clear();

private:
    std::vector<QueuedRenderNode> m_Nodes;
    RenderNodeScratch m_Scratch;
};

// What a renderer's node is built from.
struct RenderNodeBuildArgs
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0;
};

// Adds a node for the renderer and fills its transform, lighting and material parts; the node
// index. The main-thread form loads materials on demand.
int PrepareRendererNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);
void PrepareRendererNodeTransform(const BaseRenderer& renderer, QueuedRenderNode& node,
                                  float lodFade);
// Without light or reflection probes in the scene: no probes for the node.
void PrepareRendererNodeLighting(const BaseRenderer& renderer, QueuedRenderNode& node);
// Entries for every material slot; a missing material draws with the default material.
bool PrepareRendererNodeMaterials(RenderNodeQueue& queue, const BaseRenderer& renderer,
                                  QueuedRenderNode& node);
// The job-safe form: materials are looked up among the loaded objects only; a slot naming one
// that is not loaded, or whose live data is not current, fails the whole preparation.
bool PrepareRendererNodeMaterialsB(RenderNodeQueue& queue, const BaseRenderer& renderer,
                                   QueuedRenderNode& node);
