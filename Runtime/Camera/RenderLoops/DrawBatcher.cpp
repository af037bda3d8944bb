#include "Runtime/Camera/RenderLoops/DrawBatcher.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"

bool DrawBatcher::CanJoin(std::uint32_t nodeIndex, int subMeshIndex) const
{
    if (m_Nodes.empty())
        return true;
    if (!m_BatchingAllowed || subMeshIndex != m_SubMesh)
        return false;
    const QueuedRenderNode& first = m_Queue.GetNode(m_Nodes.front());
    const QueuedRenderNode& node = m_Queue.GetNode(nodeIndex);
    return node.batchDraw != nullptr && node.batchDraw == first.batchDraw;
}

void DrawBatcher::Add(std::uint32_t nodeIndex, int subMeshIndex, std::uint32_t channelMask)
{
    if (!CanJoin(nodeIndex, subMeshIndex) || channelMask != m_ChannelMask)
        Flush();
    m_SubMesh = subMeshIndex;
    m_ChannelMask = channelMask;
    m_Nodes.push_back(nodeIndex);
}

void DrawBatcher::Flush()
{
    if (m_Nodes.empty())
        return;
    ++m_FlushCount;
    const QueuedRenderNode& first = m_Queue.GetNode(m_Nodes.front());
    if (first.batchDraw != nullptr && m_Nodes.size() > 1)
    {
        first.batchDraw(m_Queue, m_Nodes.data(), int(m_Nodes.size()), m_ChannelMask, m_SubMesh);
    }
    else
    {
        for (std::uint32_t index : m_Nodes)
            DrawImmediate(index, m_SubMesh, m_ChannelMask);
    }
    m_Nodes.clear();
}

void DrawBatcher::DrawImmediate(std::uint32_t nodeIndex, int subMeshIndex,
                                std::uint32_t channelMask)
{
    const QueuedRenderNode& node = m_Queue.GetNode(nodeIndex);
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetWorldMatrixAndKind(node.transform.worldMatrix, int(node.transform.transformType));
    if (node.draw != nullptr)
        node.draw(m_Queue, nodeIndex, channelMask, subMeshIndex);
}
