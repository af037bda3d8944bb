#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include <cstdint>

class GfxDevice;
class Matrix4x4f;
struct DynamicBatchSetup;

// Where a sprite mesh's vertices lie: its channel layout, streams and vertex block, as the
// batch copy reads them.
struct SpriteMeshView
{
    static constexpr int kStreamCount = 4;
    VertexChannelsInfo channels{};
    std::uint32_t streamChannelMasks[kStreamCount] = {};
    std::uint32_t streamOffsets[kStreamCount] = {};
    std::uint32_t streamStrides[kStreamCount] = {};
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::uint32_t vertexCount = 0;
};

// Copies the view's vertices into destination through the batch transform (the channels of
// copyMask, with the transform's flags and constant colour). Returns the vertices written, 0
// when the view's data does not hold them.
std::uint32_t CopySpriteVertices(std::uint8_t* destination, const Matrix4x4f& matrix,
                                 const SpriteMeshView& view, std::uint32_t copyMask,
                                 std::uint32_t flags, std::uint32_t color);
// Appends the view's mesh to the device's open dynamic batch.
void AppendSpriteToBatch(GfxDevice& device, const Matrix4x4f& matrix, const SpriteMeshView& view,
                         const std::uint16_t* indices, std::uint32_t indexCount,
                         std::uint32_t flags, std::uint32_t color);

// One mesh of a dynamic batch drawn from views: its view, matrix and index range.
struct MeshViewBatchEntry
{
    SpriteMeshView view;
    const Matrix4x4f* objectToWorld = nullptr;
    const std::uint16_t* indices = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    // The vertex transform's options (BatchVertexFlags); 0 copies what the view has.
    std::uint32_t transformFlags = 0;
};
// Draws the entries merged with the device layer's dynamic batch.
void DrawMeshViewsBatched(GfxDevice& device, const MeshViewBatchEntry* entries,
                          std::uint32_t count, const DynamicBatchSetup& setup);
