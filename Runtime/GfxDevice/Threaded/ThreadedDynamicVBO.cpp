#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"

#include <cstring>
#include <vector>

namespace
{
// The record of a chunk upload, as it travels.
struct ChunkUploadRecord
{
    std::uint32_t stride;
    std::uint32_t vertexCount;
    std::uint32_t indexCount;
    std::uint32_t primitive;
    DynamicVBOChunkHandle chunk;
};

// The record of a chunk draw; the draw params follow it.
struct ChunkDrawRecord
{
    std::uint32_t shaderChannels;
    std::uint32_t chunkChannels;
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle chunk;
    std::int32_t paramCount;
};

// The back end's chunk for each client chunk id of the current client frame, on the thread that
// executes the commands.
struct BackendChunk
{
    std::uint32_t clientStamp = 0;
    DynamicVBOChunkHandle backend;
};
constexpr std::uint32_t kMaxMappedChunks = 1u << 20;
thread_local std::vector<BackendChunk> t_BackendChunks;

void RememberBackendChunk(const DynamicVBOChunkHandle& client, const DynamicVBOChunkHandle& backend)
{
    if (client.chunkId >= kMaxMappedChunks)
        return;
    if (t_BackendChunks.size() <= client.chunkId)
        t_BackendChunks.resize(std::size_t(client.chunkId) + 1);
    t_BackendChunks[client.chunkId] = BackendChunk{client.frameStamp, backend};
}

bool FindBackendChunk(const DynamicVBOChunkHandle& client, DynamicVBOChunkHandle& backend)
{
    if (client.chunkId >= t_BackendChunks.size())
        return false;
    const BackendChunk& entry = t_BackendChunks[client.chunkId];
    if (entry.clientStamp != client.frameStamp ||
        entry.backend.chunkId == DynamicVBOChunkHandle::kNoChunk)
        return false;
    backend = entry.backend;
    return true;
}

// Staging sizes are refused past this, as the back end refuses chunks it cannot hold.
constexpr std::uint64_t kMaxStagingBytes = 64u << 20;
} // namespace

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_Vertices(kMemTempAlloc), m_Indices(kMemTempAlloc)
{
    SetRenderSide(false);
    static const bool installed = []
    {
        SetGfxWorkerCommand(kGfxCmdDynamicVBOChunkUpload, {&ExecuteDynamicVBOChunkUpload, false});
        SetGfxWorkerCommand(kGfxCmdDynamicVBOChunkDraw, {&ExecuteDynamicVBOChunkDraw, true});
        return true;
    }();
    (void)installed;
}

DynamicVBO* ThreadedDynamicVBO::BackendBuffer() const
{
    GfxDevice* backend = m_Client.GetRealDevice();
    return backend != nullptr ? backend->AcquireDynamicVBO() : nullptr;
}

void ThreadedDynamicVBO::FreeStaging()
{
    m_Vertices.Clear();
    m_Indices.Clear();
}

bool ThreadedDynamicVBO::ReserveChunk(std::uint32_t vertexStride, std::uint32_t vertexCount,
                                      std::uint32_t indexCount, GfxPrimitiveType primitive,
                                      DynamicVBOChunkHandle& chunk)
{
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* backend = BackendBuffer();
        return backend != nullptr &&
               backend->ReserveChunk(vertexStride, vertexCount, indexCount, primitive, chunk);
    }
    m_Stride = vertexStride;
    m_Primitive = primitive;
    if (!IsHandleCurrent(chunk))
        chunk = NewChunkHandle();
    chunk.vertexWritePointer = nullptr;
    chunk.indexWritePointer = nullptr;
    bool result = true;
    const std::uint64_t vertexBytes = std::uint64_t(vertexStride) * vertexCount;
    if (vertexBytes > kMaxStagingBytes || std::uint64_t(indexCount) * 2 > kMaxStagingBytes)
        result = false;
    else
    {
        if (vertexCount != 0)
        {
            m_Vertices.Resize(std::size_t(vertexBytes), true);
            chunk.vertexWritePointer = m_Vertices.data();
            result = chunk.vertexWritePointer != nullptr;
        }
        if (indexCount != 0)
        {
            m_Indices.Resize(indexCount, true);
            chunk.indexWritePointer = m_Indices.data();
            result = result && chunk.indexWritePointer != nullptr;
        }
    }
    m_ReserveSucceeded = result;
    return result;
}

void ThreadedDynamicVBO::CommitChunk(DynamicVBOChunkHandle& chunk, std::uint32_t usedVertices,
                                     std::uint32_t usedIndices)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* backend = BackendBuffer())
            backend->CommitChunk(chunk, usedVertices, usedIndices);
        return;
    }
    chunk.vertexWritePointer = nullptr;
    chunk.indexWritePointer = nullptr;
    // Never more than was reserved: the rest of the staging is not the caller's to send.
    if (std::uint64_t(usedVertices) * m_Stride > m_Vertices.size())
        usedVertices = m_Stride != 0 ? std::uint32_t(m_Vertices.size() / m_Stride) : 0;
    if (usedIndices > m_Indices.size())
        usedIndices = std::uint32_t(m_Indices.size());
    m_UsedVertices = usedVertices;
    const bool reserved = m_ReserveSucceeded;
    m_ReserveSucceeded = false;
    if (!reserved || usedVertices == 0 || (usedIndices == 0 && !m_Indices.empty()))
    {
        m_UsedVertices = 0;
        FreeStaging();
        return;
    }
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    GfxStream::WriteCommand(stream, kGfxCmdDynamicVBOChunkUpload);
    GfxStream::Write(stream, ChunkUploadRecord{m_Stride, usedVertices, usedIndices,
                                               std::uint32_t(m_Primitive), chunk});
    stream.WriteStreamingData(m_Vertices.data(), usedVertices * m_Stride, 4, 4096);
    if (usedIndices != 0)
        stream.WriteStreamingData(m_Indices.data(), usedIndices * 2, 4, 4096);
    stream.PublishWrittenData();
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& chunk,
                                   std::uint32_t shaderChannels, std::uint32_t chunkChannels,
                                   VertexDeclaration* declaration,
                                   const DynamicVBODrawParams* params, int paramCount)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* backend = BackendBuffer())
            backend->DrawChunk(chunk, shaderChannels, chunkChannels,
                               m_Client.BackendDeclaration(declaration), params, paramCount);
        return;
    }
    m_Client.PrepareDrawConstants();
    const bool given = params != nullptr && paramCount > 0;
    const std::uint32_t firstVertexCount = given ? params[0].vertexCount : m_UsedVertices;
    if (firstVertexCount == 0)
        return;
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    GfxStream::WriteCommand(stream, kGfxCmdDynamicVBOChunkDraw);
    GfxStream::Write(stream, ChunkDrawRecord{shaderChannels, chunkChannels, declaration, chunk,
                                             given ? paramCount : 0});
    if (given)
        GfxStream::WriteArray(stream, params, std::uint32_t(paramCount));
    stream.PublishWrittenData();
}

void ThreadedDynamicVBO::BeginFrameRegion(std::uint32_t frameNumber)
{
    // The back end's region moves with the worker's frame advance; a client buffer that
    // forwards moves it here.
    if (m_Client.IsSerializing())
        return;
    if (DynamicVBO* backend = BackendBuffer())
        backend->BeginFrameRegion(frameNumber);
}

void ExecuteDynamicVBOChunkUpload(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    ChunkUploadRecord record = GfxStream::Read<ChunkUploadRecord>(stream);
    GfxDevice* backend = worker.GetBackend();
    DynamicVBO* buffer = nullptr;
    bool reserved = false;
    DynamicVBOChunkHandle chunk;
    if (backend != nullptr && backend->IsDeviceUsable())
    {
        buffer = backend->AcquireDynamicVBO();
        reserved = buffer != nullptr &&
                   buffer->ReserveChunk(record.stride, record.vertexCount, record.indexCount,
                                        GfxPrimitiveType(record.primitive), chunk);
    }
    if (!reserved)
        chunk.vertexWritePointer = chunk.indexWritePointer = nullptr;
    // The bytes are read even when nothing was reserved, so the stream stays in step.
    if (record.vertexCount != 0)
        stream.ReadStreamingData(chunk.vertexWritePointer, record.vertexCount * record.stride, 4, 4096);
    if (record.indexCount != 0)
        stream.ReadStreamingData(chunk.indexWritePointer, record.indexCount * 2, 4, 4096);
    if (reserved)
        buffer->CommitChunk(chunk, record.vertexCount, record.indexCount);
    RememberBackendChunk(record.chunk, reserved ? chunk : DynamicVBOChunkHandle());
    stream.PublishReadData();
}

void ExecuteDynamicVBOChunkDraw(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const ChunkDrawRecord record = GfxStream::Read<ChunkDrawRecord>(stream);
    const std::uint32_t count = record.paramCount > 0 ? std::uint32_t(record.paramCount) : 0;
    const DynamicVBODrawParams* params = GfxStream::ReadArray<DynamicVBODrawParams>(stream, count);
    GfxDevice* backend = worker.GetBackend();
    DynamicVBOChunkHandle chunk;
    if (backend != nullptr && backend->IsDeviceUsable() && FindBackendChunk(record.chunk, chunk))
    {
        if (DynamicVBO* buffer = backend->AcquireDynamicVBO())
            buffer->DrawChunk(chunk, record.shaderChannels, record.chunkChannels,
                              ResolveBackendDeclaration(*backend, record.declaration), params,
                              int(count));
    }
}
