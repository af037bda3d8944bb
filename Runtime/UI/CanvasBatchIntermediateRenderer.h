#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/UI/CanvasBatchTypes.h"

#include <cstdint>
#include <vector>

class SharedGfxBuffer;
struct VertexDeclaration;

namespace UI
{
// One batch group of a camera or world canvas drawn by a camera for one frame: the canvas's
// vertex and index buffers (one reference each) and the group's draw records (one reference
// to each sheet), drawn when the camera's render loop reaches the node.
class CanvasBatchIntermediateRenderer final : public IntermediateRenderer
{
public:
    // Makes the renderer over the buffers, with bounds in the matrix's space, and adds it to the
    // camera's list (the scene's without one).
    static CanvasBatchIntermediateRenderer*
    Create(SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration, std::uint32_t stride,
           SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, std::uint16_t sortIndex,
           const AABB& bounds, std::int32_t materialId, int layer,
           IntermediateRendererList* cameraList);
    ~CanvasBatchIntermediateRenderer() override;

    void AddDrawRecord(const DrawBufferRange& range, ShaderPropertySheet* sheet);
    // The low word of the renderer's sorting key (layer and order); the sorting-group word
    // stays "no group".
    void SetSortingKey(std::uint32_t key) { m_RendererData.block.sortingKey = key; }
    std::uint32_t GetSortingKey() const { return m_RendererData.block.sortingKey; }
    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override;

    std::size_t RecordCount() const { return m_Records.size(); }
    std::uint16_t SortIndex() const { return m_SortIndex; }

private:
    CanvasBatchIntermediateRenderer() = default;

    SharedGfxBuffer* m_VertexBuffer = nullptr;
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    std::uint32_t m_Stride = 0;
    std::uint16_t m_SortIndex = 0;
    std::vector<CanvasDrawRecord> m_Records;
};
} // namespace UI
