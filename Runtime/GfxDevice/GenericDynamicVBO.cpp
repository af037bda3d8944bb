#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
// A chunk bigger than this is refused rather than allocated.
constexpr std::uint64_t kMaxChunkBytes = 64u << 20;
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, std::uint32_t bufferMode)
    : m_Device(device), m_Mode(bufferMode)
{
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    m_Device.DestroyGfxBuffer(m_VertexBuffer);
    m_Device.DestroyGfxBuffer(m_IndexBuffer);
}

bool GenericDynamicVBO::ReserveChunk(std::uint32_t vertexStride, std::uint32_t vertexCount,
                                     std::uint32_t indexCount, GfxPrimitiveType primitive,
                                     DynamicVBOChunkHandle& chunk)
{
    chunk = DynamicVBOChunkHandle();
    const std::uint64_t vertexBytes = std::uint64_t(vertexStride) * vertexCount;
    if (vertexStride == 0 || vertexCount == 0 || vertexBytes > kMaxChunkBytes ||
        std::uint64_t(indexCount) * 2 > kMaxChunkBytes)
        return false;
    m_Stride = vertexStride;
    m_Primitive = primitive;
    m_Vertices.resize(vertexBytes);
    m_Indices.resize(indexCount);
    chunk.vertexWritePointer = m_Vertices.data();
    chunk.indexWritePointer = indexCount != 0 ? m_Indices.data() : nullptr;
    chunk.chunkId = m_NextChunkId++;
    chunk.frameTag = m_Frame;
    return true;
}

bool GenericDynamicVBO::Upload(GfxBuffer*& buffer, std::uint32_t& capacity, std::uint32_t target,
                               const void* data, std::uint32_t size)
{
    if (buffer == nullptr || capacity < size)
    {
        m_Device.DestroyGfxBuffer(buffer);
        GfxBufferDesc desc;
        desc.size = std::max(size, capacity * 2);
        desc.target = target;
        desc.mode = m_Mode;
        buffer = m_Device.MakeGfxBuffer(desc, nullptr);
        capacity = buffer != nullptr ? desc.size : 0;
        if (buffer == nullptr)
            return false;
    }
    m_Device.UpdateGfxBuffer(buffer, data, 0, size);
    return true;
}

void GenericDynamicVBO::EndChunk(DynamicVBOChunkHandle& chunk, std::uint32_t usedVertices,
                                 std::uint32_t usedIndices)
{
    m_UsedVertices = std::min<std::uint32_t>(usedVertices, m_Vertices.size() / std::max(m_Stride, 1u));
    m_UsedIndices = std::min<std::uint32_t>(usedIndices, m_Indices.size());
    if (m_Primitive == kPrimitiveQuads && m_UsedIndices == 0)
    {
        // Two triangles per quad of four vertices.
        m_Indices.clear();
        for (std::uint32_t quad = 0; quad + 4 <= m_UsedVertices && quad < 0xFFFC; quad += 4)
            for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                m_Indices.push_back(static_cast<std::uint16_t>(quad + corner));
        m_UsedIndices = static_cast<std::uint32_t>(m_Indices.size());
    }
    chunk.vertexWritePointer = nullptr;
    chunk.indexWritePointer = nullptr;
    if (m_UsedVertices != 0)
        Upload(m_VertexBuffer, m_VertexCapacity, kGfxBufferTargetVertex, m_Vertices.data(),
               m_UsedVertices * m_Stride);
    if (m_UsedIndices != 0)
        Upload(m_IndexBuffer, m_IndexCapacity, kGfxBufferTargetIndex, m_Indices.data(),
               m_UsedIndices * 2);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle&, std::uint32_t,
                                        std::uint32_t, VertexDeclaration* declaration,
                                        const DrawBufferRange* ranges, int rangeCount)
{
    if (m_VertexBuffer == nullptr || m_UsedVertices == 0)
        return;
    DrawBufferRange whole;
    if (ranges == nullptr || rangeCount <= 0)
    {
        whole.topology = m_Primitive;
        whole.indexCount = m_UsedIndices;
        whole.vertexCount = m_UsedVertices;
        ranges = &whole;
        rangeCount = 1;
    }
    GfxBuffer* streams[1] = {m_VertexBuffer};
    const std::uint32_t strides[1] = {m_Stride};
    m_Device.DrawBufferRanges(m_UsedIndices != 0 ? m_IndexBuffer : nullptr, streams, strides, 1,
                              ranges, rangeCount, declaration);
}

void GenericDynamicVBO::BeginFrameRegion(std::uint32_t frameIndex)
{
    m_Frame = static_cast<std::int32_t>(frameIndex);
}
