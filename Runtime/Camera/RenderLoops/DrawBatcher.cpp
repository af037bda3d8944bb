#include "Runtime/Camera/RenderLoops/DrawBatcher.h"

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/InstancedBatchDrawing.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"

namespace
{
bool SameBlockValues(const ShaderPropertySheet* a, const ShaderPropertySheet* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && PropertySheetsEqual(*a, *b);
}

// Statically batched nodes of one combined mesh draw different sub-meshes of it, so they join
// across sub-meshes where their renderer can draw such a batch.
bool InOneStaticBatch(const QueuedRenderNode& a, const QueuedRenderNode& b)
{
    return a.subMeshBatchDraw != nullptr && a.subMeshBatchDraw == b.subMeshBatchDraw &&
           a.block.staticBatchSubMeshCount != 0 && b.block.staticBatchSubMeshCount != 0 &&
           a.meshId == b.meshId;
}
} // namespace

void DrawBatcher::SetInstancing(const InstancingLayout* layout)
{
    Flush();
    m_Instancing = layout;
}

bool DrawBatcher::CanJoin(std::uint32_t nodeIndex, int subMeshIndex) const
{
    if (m_Instancing != nullptr)
    {
        const QueuedRenderNode& node = m_Queue.GetNode(nodeIndex);
        if (node.drawRange == nullptr ||
            (node.customProperties != nullptr &&
             !m_Instancing->IsPropertyBlockCompatible(*node.customProperties)))
            return false;
        return m_Nodes.empty() || node.drawRange == m_Queue.GetNode(m_Nodes.front()).drawRange;
    }
    if (m_Nodes.empty())
        return true;
    if (!m_BatchingAllowed)
        return false;
    const QueuedRenderNode& first = m_Queue.GetNode(m_Nodes.front());
    const QueuedRenderNode& node = m_Queue.GetNode(nodeIndex);
    if (subMeshIndex != m_SubMesh && !InOneStaticBatch(m_Queue.GetNode(m_Nodes.back()), node))
        return false;
    return node.batchDraw != nullptr && node.batchDraw == first.batchDraw &&
           SameBlockValues(node.customProperties, first.customProperties);
}

void DrawBatcher::Add(std::uint32_t nodeIndex, int subMeshIndex, std::uint32_t channelMask)
{
    if (!CanJoin(nodeIndex, subMeshIndex) || channelMask != m_ChannelMask)
        Flush();
    m_SubMesh = subMeshIndex;
    m_ChannelMask = channelMask;
    m_Nodes.push_back(nodeIndex);
    m_SubMeshes.push_back(subMeshIndex);
}

void DrawBatcher::FlushInstanced()
{
    std::vector<InstancedBatchEntry> entries(m_Nodes.size());
    for (std::size_t i = 0; i < m_Nodes.size(); ++i)
        entries[i] = {m_Nodes[i], m_SubMeshes[i]};
    // Nodes of one batch share their draw-range callback, so all are sprites or none.
    if (m_Queue.GetNode(m_Nodes.front()).spriteInstance != nullptr)
        DrawInstancedSpriteBatch(*m_Instancing, m_Queue, entries.data(),
                                 std::uint32_t(entries.size()), m_ChannelMask);
    else
        DrawInstancedBatch(*m_Instancing, m_Queue, entries.data(), std::uint32_t(entries.size()),
                           m_ChannelMask);
}

void DrawBatcher::Flush()
{
    if (m_Nodes.empty())
        return;
    ++m_FlushCount;
    const QueuedRenderNode& first = m_Queue.GetNode(m_Nodes.front());
    if (m_Instancing != nullptr)
        FlushInstanced();
    else if (first.batchDraw != nullptr && m_Nodes.size() > 1)
    {
        // The nodes of a batch hold equal blocks.
        ApplyNodeBlock(m_Nodes.front());
        if (first.subMeshBatchDraw != nullptr)
            first.subMeshBatchDraw(m_Queue, m_Nodes.data(), m_SubMeshes.data(),
                                   int(m_Nodes.size()), m_ChannelMask);
        else
            first.batchDraw(m_Queue, m_Nodes.data(), int(m_Nodes.size()), m_ChannelMask,
                            m_SubMesh);
    }
    else
    {
        for (std::size_t i = 0; i < m_Nodes.size(); ++i)
            DrawImmediate(m_Nodes[i], m_SubMeshes[i], m_ChannelMask);
    }
    m_Nodes.clear();
    m_SubMeshes.clear();
}

void DrawBatcher::DrawImmediate(std::uint32_t nodeIndex, int subMeshIndex,
                                std::uint32_t channelMask, bool lastPositions)
{
    const QueuedRenderNode& node = m_Queue.GetNode(nodeIndex);
    if (GfxDevice* device = GetGfxDevicePointer())
        device->SetWorldMatrixAndKind(node.transform.worldMatrix, int(node.transform.transformType));
    ApplyNodeBlock(nodeIndex);
    RenderNodeDrawCallback draw =
        lastPositions && node.motionVectorDraw != nullptr ? node.motionVectorDraw : node.draw;
    if (draw != nullptr)
        draw(m_Queue, nodeIndex, channelMask, subMeshIndex);
}

void DrawBatcher::ApplyNodeBlock(std::uint32_t nodeIndex)
{
    const ShaderPropertySheet* block = m_Queue.GetNode(nodeIndex).customProperties;
    GfxDevice* device = GetGfxDevicePointer();
    if (block == nullptr || device == nullptr)
        return;
    device->ApplyPropertySheetShared(*block);
    m_BlockValuesApplied = true;
}
