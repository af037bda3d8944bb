#include "Runtime/Meshes/Renderers/DynamicRenderNode.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Meshes/LineBuilder.h"
#include "Runtime/Meshes/VertexData.h"

#include <cstddef>

std::uint32_t LineVertexChannelMask()
{
    return (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) |
           (1u << kVertexChannelTexCoord0);
}

VertexDeclaration* LineVertexDeclaration()
{
    VertexChannelsInfo info{};
    info.channels[kVertexChannelPosition] = {0, std::uint8_t(offsetof(LineVertex, position)),
                                             kVertexFormatFloat, 3};
    info.channels[kVertexChannelColor] = {0, std::uint8_t(offsetof(LineVertex, color)),
                                          kVertexFormatUNorm8, 4};
    info.channels[kVertexChannelTexCoord0] = {0, std::uint8_t(offsetof(LineVertex, u)),
                                              kVertexFormatFloat, 2};
    return GetGfxDevice().LookupVertexDeclaration(info);
}

void DrawDynamicRenderNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                           std::uint32_t channelMask, int)
{
    const auto* data =
        static_cast<const DynamicRenderNodeData*>(queue.GetNode(nodeIndex).customData);
    if (data == nullptr || data->vertexCount == 0 ||
        data->chunk.chunkId == DynamicVBOChunkHandle::kNoChunk)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    if (buffer == nullptr)
        return;
    // The strips are built in world space.
    device.SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
    DynamicVBODrawParams params;
    params.stride = sizeof(LineVertex);
    params.firstVertexByte = data->vertexByteOffset;
    params.vertexCount = data->vertexCount;
    buffer->DrawChunk(data->chunk, channelMask, LineVertexChannelMask(), LineVertexDeclaration(),
                      &params, 1);
}

void DrawDynamicRenderNodeBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                                int count, std::uint32_t channelMask, int subMeshIndex)
{
    for (int i = 0; i < count; ++i)
        DrawDynamicRenderNode(queue, nodeIndices[i], channelMask, subMeshIndex);
}
