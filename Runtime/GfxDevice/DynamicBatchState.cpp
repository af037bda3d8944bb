#include "Runtime/GfxDevice/DynamicBatchState.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <vector>

bool GfxDevice::OpenDynamicBatch(std::uint32_t channelMask, std::uint32_t streamChannelMask,
                                 std::uint32_t vertexStride, VertexDeclaration* declaration,
                                 std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                                 GfxPrimitiveType primitive)
{
    DynamicBatchState& batch = *m_DynamicBatch;
    batch = DynamicBatchState();
    batch.startTicks = GfxDeviceStats::BatchTicks();
    batch.channelMask = channelMask;
    batch.streamChannelMask = streamChannelMask;
    batch.vertexStride = vertexStride;
    batch.declaration = declaration;
    batch.vertexCapacity = vertexCapacity;
    batch.indexCapacity = primitive == kPrimitiveQuads ? indexCapacity / 4 * 6 : indexCapacity;
    batch.primitive = primitive;
    DynamicVBO* buffer = AcquireDynamicVBO();
    if (buffer == nullptr ||
        !buffer->ReserveChunk(vertexStride, vertexCapacity, batch.indexCapacity,
                              primitive == kPrimitiveQuads ? kPrimitiveTriangles : primitive,
                              batch.chunk))
    {
        batch.chunk = DynamicVBOChunkHandle();
        return false;
    }
    batch.vertexWritePointer = static_cast<std::uint8_t*>(batch.chunk.vertexWritePointer);
    batch.indexWritePointer = static_cast<std::uint16_t*>(batch.chunk.indexWritePointer);
    batch.open = true;
    return true;
}

void GfxDevice::AppendToDynamicBatch(const Matrix4x4f& objectToWorld,
                                     const VertexDataDescription& vertexData,
                                     std::uint32_t firstVertex, std::uint32_t vertexCount,
                                     const std::uint16_t* indices, std::uint32_t indexCount,
                                     std::uint32_t passThrough0, std::uint32_t passThrough1)
{
    DynamicBatchState& batch = *m_DynamicBatch;
    if (!batch.open || indices == nullptr)
        return;
    std::vector<std::uint16_t> triangles;
    if (batch.primitive == kPrimitiveQuads)
    {
        triangles.resize(indexCount / 4 * 6);
        indexCount = std::uint32_t(QuadIndicesToTriangles(indices, indexCount, triangles.data()));
        indices = triangles.data();
    }
    const bool joinStrip = batch.primitive == kPrimitiveTriangleStrip;
    // A strip may add two joining indices and one for an odd count.
    const std::uint64_t indexRoom = std::uint64_t(indexCount) + (joinStrip ? 3 : 0);
    if (batch.totalVertices + std::uint64_t(vertexCount) > batch.vertexCapacity ||
        batch.totalIndices + indexRoom > batch.indexCapacity)
    {
        ErrorString("AppendToDynamicBatch: the mesh does not fit into the open batch; it is left out");
        return;
    }
    if (TransformBatchVertices(batch.vertexWritePointer, objectToWorld, vertexData, firstVertex,
                               vertexCount, batch.streamChannelMask, passThrough0,
                               passThrough1) != vertexCount)
        return;
    const std::size_t written = CopyIndicesWithOffset(batch.indexWritePointer, indices, indexCount,
                                                      firstVertex, batch.totalVertices, joinStrip);
    batch.vertexWritePointer += std::size_t(vertexCount) * batch.vertexStride;
    batch.indexWritePointer += written;
    batch.totalVertices += vertexCount;
    batch.totalIndices += std::uint32_t(written);
    ++batch.meshCount;
}

void GfxDevice::CloseDynamicBatch(int matrixKind)
{
    DynamicBatchState& batch = *m_DynamicBatch;
    if (!batch.open)
        return;
    DynamicVBO* buffer = AcquireDynamicVBO();
    buffer->CommitChunk(batch.chunk, batch.totalVertices, batch.totalIndices);
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixAndKind(identity, matrixKind);
    buffer->DrawChunk(batch.chunk, batch.channelMask, batch.streamChannelMask, batch.declaration);

    m_FrameStats->CountDynamicBatch(std::int32_t(batch.meshCount),
                                    std::int32_t(batch.totalVertices), batch.primitive,
                                    std::int32_t(batch.totalIndices), batch.startTicks);
    batch = DynamicBatchState();
}
