#include "Runtime/Meshes/Sprites/SpriteMeshView.h"

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <vector>

namespace
{
VertexDataDescription Describe(const SpriteMeshView& view)
{
    VertexDataDescription description;
    description.channels = view.channels;
    for (int s = 0; s < SpriteMeshView::kStreamCount; ++s)
        description.streams[s] = {view.streamChannelMasks[s], view.streamOffsets[s],
                                  view.streamStrides[s]};
    description.data = view.data;
    description.dataSize = view.dataSize;
    description.vertexCount = view.vertexCount;
    return description;
}
} // namespace

std::uint32_t CopySpriteVertices(std::uint8_t* destination, const Matrix4x4f& matrix,
                                 const SpriteMeshView& view, std::uint32_t copyMask,
                                 std::uint32_t flags, std::uint32_t color)
{
    return TransformBatchVertices(destination, matrix, Describe(view), 0, view.vertexCount,
                                  copyMask, flags, color);
}

void AppendSpriteToBatch(GfxDevice& device, const Matrix4x4f& matrix, const SpriteMeshView& view,
                         const std::uint16_t* indices, std::uint32_t indexCount,
                         std::uint32_t flags, std::uint32_t color)
{
    device.AppendToDynamicBatch(matrix, Describe(view), 0, view.vertexCount, indices, indexCount,
                                flags, color);
}

void DrawMeshViewsBatched(GfxDevice& device, const MeshViewBatchEntry* entries,
                          std::uint32_t count, const DynamicBatchSetup& setup)
{
    std::vector<VertexDataDescription> descriptions(count);
    std::vector<MeshBatchItem> items(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        descriptions[i] = Describe(entries[i].view);
        items[i].objectToWorld = *entries[i].objectToWorld;
        items[i].vertexData = &descriptions[i];
        items[i].indices = entries[i].indices;
        items[i].firstVertex = entries[i].firstVertex;
        items[i].vertexCount = entries[i].vertexCount;
        items[i].indexCount = entries[i].indexCount;
        items[i].transformFlags = entries[i].transformFlags;
    }
    DrawDynamicBatch(device, items.data(), count, setup);
}
