#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <new>

namespace UI
{
namespace
{
// What a queued node of the renderer draws from, in the queue's scratch memory; it holds its
// own references.
struct CanvasBatchNodeData
{
    SharedGfxBuffer* vertexBuffer;
    SharedGfxBuffer* indexBuffer;
    VertexDeclaration* declaration;
    std::uint32_t stride;
    std::uint32_t recordCount;
    CanvasDrawRecord* records;
};

void DrawNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex, std::uint32_t, int)
{
    const auto* data = static_cast<const CanvasBatchNodeData*>(queue.GetNode(nodeIndex).customData);
    GfxDevice* device = GetGfxDevicePointer();
    if (data == nullptr || device == nullptr || data->vertexBuffer->GetBuffer() == nullptr ||
        data->indexBuffer->GetBuffer() == nullptr)
        return;
    GfxBuffer* stream = data->vertexBuffer->GetBuffer();
    for (std::uint32_t i = 0; i < data->recordCount; ++i)
    {
        const CanvasDrawRecord& record = data->records[i];
        if (record.sheet != nullptr)
            device->ApplyPropertySheet(*record.sheet);
        device->DrawBufferRanges(data->indexBuffer->GetBuffer(), &stream, &data->stride, 1,
                                 &record.range, 1, data->declaration);
    }
}

void CleanupNode(RenderNodeQueue& queue, std::uint32_t nodeIndex)
{
    QueuedRenderNode& node = queue.GetNode(nodeIndex);
    auto* data = static_cast<CanvasBatchNodeData*>(node.customData);
    if (data == nullptr)
        return;
    for (std::uint32_t i = 0; i < data->recordCount; ++i)
        if (data->records[i].sheet != nullptr)
            data->records[i].sheet->Release();
    data->vertexBuffer->Release();
    data->indexBuffer->Release();
    node.customData = nullptr;
}
} // namespace

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration, std::uint32_t stride,
    SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, std::uint16_t sortIndex,
    const AABB& bounds, std::int32_t materialId, int layer, IntermediateRendererList* cameraList)
{
    if (vertexBuffer == nullptr || indexBuffer == nullptr)
        return nullptr;
    auto* renderer = new CanvasBatchIntermediateRenderer();
    renderer->m_SortIndex = sortIndex;
    vertexBuffer->Retain();
    indexBuffer->Retain();
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_Stride = stride;
    renderer->m_Declaration = declaration;
    renderer->Initialize(worldMatrix, bounds, materialId, layer, 0, false);
    AddIntermediateRenderer(renderer, cameraList);
    return renderer;
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    for (CanvasDrawRecord& record : m_Records)
        if (record.sheet != nullptr)
            record.sheet->Release();
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->Release();
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Release();
}

void CanvasBatchIntermediateRenderer::AddDrawRecord(const DrawBufferRange& range,
                                                    ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Retain();
    m_Records.push_back({sheet, range});
}

int CanvasBatchIntermediateRenderer::BuildRenderQueueNode(RenderNodeQueue& queue,
                                                          const RenderNodeBuildArgs& args)
{
    if (m_Records.empty())
        return -1;
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    node.sortIndex = m_SortIndex;
    RenderNodeScratch& scratch = queue.GetScratch();
    auto* records = static_cast<CanvasDrawRecord*>(
        scratch.Allocate(sizeof(CanvasDrawRecord) * m_Records.size()));
    for (std::size_t i = 0; i < m_Records.size(); ++i)
    {
        new (&records[i]) CanvasDrawRecord(m_Records[i]);
        if (records[i].sheet != nullptr)
            records[i].sheet->Retain();
    }
    m_VertexBuffer->Retain();
    m_IndexBuffer->Retain();
    auto* data = new (scratch.Allocate(sizeof(CanvasBatchNodeData))) CanvasBatchNodeData{
        m_VertexBuffer, m_IndexBuffer, m_Declaration, m_Stride, std::uint32_t(m_Records.size()),
        records};
    node.customData = data;
    node.draw = &DrawNode;
    node.batchDraw = nullptr;
    node.cleanup = &CleanupNode;
    return index;
}
} // namespace UI
