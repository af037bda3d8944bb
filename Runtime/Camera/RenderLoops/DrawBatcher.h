#pragma once

#include <cstdint>
#include <vector>

class RenderNodeQueue;

class InstancingLayout;

// Groups consecutive draws of one pass into one batch call of the node's renderer: nodes join
// while they share the renderer's batch callback, sub-mesh and property block values; the
// statically batched nodes of one combined mesh join across sub-meshes. Every draw
// of a flushed batch went through the same applied pass; a batch's block is applied over the
// pass's values before its draws.

class DrawBatcher
{
public:
    explicit DrawBatcher(const RenderNodeQueue& queue, bool batchingAllowed)
        : m_Queue(queue), m_BatchingAllowed(batchingAllowed)
    {
    }
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;
    ~DrawBatcher() { Flush(); }

    bool CanJoin(std::uint32_t nodeIndex, int subMeshIndex) const;
    void Add(std::uint32_t nodeIndex, int subMeshIndex, std::uint32_t channelMask);
    // Draws what was added.
    void Flush();
    // Draws the node on its own, now; with `lastPositions` through its motion-vector draw
    // when it has one.
    void DrawImmediate(std::uint32_t nodeIndex, int subMeshIndex, std::uint32_t channelMask,
                       bool lastPositions = false);

    std::uint32_t FlushCount() const { return m_FlushCount; }

    // True once a property block went over the applied pass's values: the pass must be applied
    // again before a node without that block draws. Applying a pass clears it.
    bool BlockValuesApplied() const { return m_BlockValuesApplied; }
    void PassApplied() { m_BlockValuesApplied = false; }

    // The following draws go out with GPU instancing through the layout (null: one node at a
    // time, or to the renderers' batch callbacks). Nodes join an instanced batch while they
    // share a draw-range callback and their property blocks fit the layout; meshes and
    // sub-meshes may differ.
    void SetInstancing(const InstancingLayout* layout);
    bool IsInstancing() const { return m_Instancing != nullptr; }

private:
    void FlushInstanced();
    void ApplyNodeBlock(std::uint32_t nodeIndex);

    const RenderNodeQueue& m_Queue;
    bool m_BatchingAllowed;
    const InstancingLayout* m_Instancing = nullptr;
    std::vector<std::uint32_t> m_Nodes;
    // The sub-mesh of each node.
    std::vector<std::int32_t> m_SubMeshes;
    int m_SubMesh = 0;
    std::uint32_t m_ChannelMask = 0;
    std::uint32_t m_FlushCount = 0;
    bool m_BlockValuesApplied = false;
};
