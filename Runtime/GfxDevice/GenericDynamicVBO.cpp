#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
// The chunk records: two main-side tables used by frame parity, and the render side's.
struct ChunkTables
{
    dynamic_array<DynamicVBOChunkInfo> main[2]{dynamic_array<DynamicVBOChunkInfo>(kMemRenderer),
                                               dynamic_array<DynamicVBOChunkInfo>(kMemRenderer)};
    dynamic_array<DynamicVBOChunkInfo> render{kMemRenderer};
};

ChunkTables& Tables()
{
    static ChunkTables tables;
    return tables;
}

dynamic_array<DynamicVBOChunkInfo>& TableOf(std::uint32_t frameStamp)
{
    ChunkTables& tables = Tables();
    if ((frameStamp & DynamicVBOChunkHandle::kRenderSideBit) != 0)
        return tables.render;
    return tables.main[frameStamp & 1u];
}

std::uint32_t NextPowerOfTwo(std::uint32_t value)
{
    std::uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return std::max(power, value);
}
} // namespace

GenericDynamicVBO::Space::Space(std::uint32_t inTarget, std::uint32_t minimum)
    : buffers(kMemRenderer), minimumSize(minimum), target(inTarget)
{
    buffers.Reserve(8);
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, std::uint32_t bufferMode,
                                     std::uint32_t minimumVertexBytes,
                                     std::uint32_t minimumIndexBytes)
    : m_Device(device), m_Mode(bufferMode), m_Vertices(kGfxBufferTargetVertex, minimumVertexBytes),
      m_Indices(kGfxBufferTargetIndex, minimumIndexBytes)
{
    ChunkTables& tables = Tables();
    tables.main[0].Reserve(64);
    tables.main[1].Reserve(64);
    tables.render.Reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (Space* space : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : space->buffers)
            m_Device.DestroyGfxBuffer(buffer);
    // The tables' storage goes with the last buffer, before the memory manager shuts down.
    ChunkTables& tables = Tables();
    for (dynamic_array<DynamicVBOChunkInfo>* table : {&tables.main[0], &tables.main[1], &tables.render})
        *table = dynamic_array<DynamicVBOChunkInfo>(kMemRenderer);
}

std::uint32_t GenericDynamicVBO::BufferCount(std::uint32_t target) const
{
    return std::uint32_t((target == kGfxBufferTargetIndex ? m_Indices : m_Vertices).buffers.size());
}

void GenericDynamicVBO::BeginFrameRegion(std::uint32_t frameNumber)
{
    DynamicVBO::BeginFrameRegion(frameNumber);
    ChunkTables& tables = Tables();
    tables.main[frameNumber & 1u].Resize(0);
    tables.render.Resize(0);
    for (Space* space : {&m_Vertices, &m_Indices})
    {
        if (space->current != -1)
            space->current = 0;
        space->writeOffset = 0;
    }
}

DynamicVBOChunkInfo* GenericDynamicVBO::GetChunkInfo(const DynamicVBOChunkHandle& handle,
                                                     bool create)
{
    if (handle.chunkId == DynamicVBOChunkHandle::kNoChunk)
        return nullptr;
    dynamic_array<DynamicVBOChunkInfo>& table = TableOf(handle.frameStamp);
    const std::size_t need = std::size_t(handle.chunkId) + 1;
    if (table.size() < need)
    {
        if (!create)
            return nullptr;
        if (table.capacity() < need)
            table.Reserve(std::max(table.capacity() * 2, need));
        table.Resize(need);
    }
    return &table[handle.chunkId];
}

bool GenericDynamicVBO::EnsureBuffer(Space& space, std::uint32_t index, std::uint32_t size)
{
    const std::uint32_t wanted = m_Mode == 1 ? size : NextPowerOfTwo(size);
    GfxBufferDesc desc;
    desc.size = wanted;
    desc.target = space.target;
    desc.mode = m_Mode;
    if (index >= space.buffers.size())
    {
        GfxBuffer* made = m_Device.MakeGfxBuffer(desc, nullptr);
        if (made == nullptr)
            return false;
        space.buffers.PushBack(made);
        index = std::uint32_t(space.buffers.size() - 1);
    }
    GfxBuffer*& buffer = space.buffers[index];
    const std::uint32_t existing = buffer != nullptr ? buffer->GetDesc().size : 0;
    if (buffer == nullptr || existing < size || (m_Mode == 1 && existing != size))
    {
        if (buffer != nullptr)
            m_Device.DestroyGfxBuffer(buffer);
        buffer = m_Device.MakeGfxBuffer(desc, nullptr);
    }
    return buffer != nullptr && buffer->GetDesc().size >= size;
}

void* GenericDynamicVBO::AllocateSpace(Space& space, std::uint32_t bytes, std::uint32_t stride,
                                       GfxBuffer*& chunkBuffer)
{
    if (m_Mode != 2)
    {
        ++space.current;
        space.writeOffset = 0;
    }
    else if (space.current == -1)
    {
        space.current = 0;
    }
    else
    {
        if (stride != 0)
            space.writeOffset = (space.writeOffset + stride - 1) / stride * stride;
        const GfxBuffer* buffer = std::size_t(space.current) < space.buffers.size()
                                      ? space.buffers[std::size_t(space.current)]
                                      : nullptr;
        const std::uint64_t end = std::uint64_t(space.writeOffset) + bytes;
        if (buffer == nullptr || !(end < buffer->GetDesc().size))
        {
            ++space.current;
            space.writeOffset = 0;
        }
    }
    // A current index past the list is filled by the next new buffer.
    const std::uint32_t index = std::min<std::uint32_t>(std::uint32_t(space.current),
                                                        std::uint32_t(space.buffers.size()));
    space.current = std::int32_t(index);
    if (!EnsureBuffer(space, index, std::max(bytes, space.minimumSize)))
        return nullptr;
    chunkBuffer = space.buffers[index];
    return m_Device.BeginBufferWrite(chunkBuffer, space.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVertexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr)
        return nullptr;
    return AllocateSpace(m_Vertices, bytes, info->stride, info->vertexBuffer);
}

void* GenericDynamicVBO::AllocateIndexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr)
        return nullptr;
    return AllocateSpace(m_Indices, bytes, info->stride, info->indexBuffer);
}

void GenericDynamicVBO::EndChunkWrite(DynamicVBOChunkHandle& handle, std::uint32_t vertexCount,
                                      std::uint32_t indexCount)
{
    DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr)
        return;
    const std::uint32_t vertexBytes = info->stride * vertexCount;
    info->vertexByteOffset = m_Vertices.writeOffset;
    m_Vertices.writeOffset += vertexBytes;
    info->indexByteOffset = m_Indices.writeOffset;
    m_Indices.writeOffset += 2 * indexCount;
    if (info->vertexBuffer != nullptr)
        m_Device.UnmapGfxBuffer(info->vertexBuffer, info->vertexByteOffset, vertexBytes);
    if (info->indexBuffer != nullptr)
        m_Device.UnmapGfxBuffer(info->indexBuffer, info->indexByteOffset, 2 * indexCount);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, std::uint32_t,
                                        std::uint32_t, VertexDeclaration* declaration,
                                        const DrawBufferRange* ranges, int rangeCount,
                                        std::uint32_t stride)
{
    const DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr || info->vertexBuffer == nullptr || rangeCount <= 0 || stride == 0)
        return;
    dynamic_array<DrawBufferRange> placed(kMemTempAlloc);
    placed.Resize(std::size_t(rangeCount));
    const bool indexed = info->indexBuffer != nullptr;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBufferRange range = ranges[i];
        if (indexed)
        {
            range.firstIndexByte += info->indexByteOffset;
            range.baseVertex = (info->vertexByteOffset + range.baseVertex + stride - 1) / stride;
        }
        else
        {
            range.firstVertex = (info->vertexByteOffset + range.firstVertex + stride - 1) / stride;
        }
        placed[std::size_t(i)] = range;
    }
    GfxBuffer* streams[1] = {info->vertexBuffer};
    const std::uint32_t strides[1] = {stride};
    m_Device.DrawBufferRanges(indexed ? info->indexBuffer : nullptr, streams, strides, 1,
                              placed.data(), rangeCount, declaration);
}
