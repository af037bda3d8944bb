#pragma once

#include <cstdint>
#include <vector>

class RenderNodeQueue;

// Groups consecutive draws of one pass into one batch call of the node's renderer: nodes join
// while they share the renderer's batch callback and sub-mesh. Every draw of a flushed batch
// went through the same applied pass.
class InstancingLayout;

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
    // Draws the node on its own, now.
    void DrawImmediate(std::uint32_t nodeIndex, int subMeshIndex, std::uint32_t channelMask);

    std::uint32_t FlushCount() const { return m_FlushCount; }

    // The following draws go out with GPU instancing through the layout (null: one node at a
    // time, or to the renderers' batch callbacks). Nodes join an instanced batch while they
    // share a draw-range callback and their property blocks fit the layout; meshes and
    // sub-meshes may differ.
    void SetInstancing(const InstancingLayout* layout);
    bool IsInstancing() const { return m_Instancing != nullptr; }

private:
    void FlushInstanced();

    const RenderNodeQueue& m_Queue;
    bool m_BatchingAllowed;
    const InstancingLayout* m_Instancing = nullptr;
    std::vector<std::uint32_t> m_Nodes;
    // The sub-mesh of each node, for instanced batches.
    std::vector<std::int32_t> m_SubMeshes;
    int m_SubMesh = 0;
    std::uint32_t m_ChannelMask = 0;
    std::uint32_t m_FlushCount = 0;
};
