#pragma once

#include <cstdint>
#include <vector>

class RenderNodeQueue;

// Groups consecutive draws of one pass into one batch call of the node's renderer: nodes join
// while they share the renderer's batch callback and sub-mesh. Every draw of a flushed batch
// went through the same applied pass.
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

private:
    const RenderNodeQueue& m_Queue;
    bool m_BatchingAllowed;
    std::vector<std::uint32_t> m_Nodes;
    int m_SubMesh = 0;
    std::uint32_t m_ChannelMask = 0;
    std::uint32_t m_FlushCount = 0;
};
