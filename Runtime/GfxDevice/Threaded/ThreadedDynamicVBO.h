#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

class GfxDeviceClient;
class GfxDeviceWorker;
class ThreadedStreamBuffer;

// The streaming buffer a device client hands out. While the client serializes, the caller
// writes into staging arrays of this buffer; ending the chunk sends the written vertices and
// indices through the command stream, and a draw becomes a command, both replayed by the
// worker on the back end's own streaming buffer. Otherwise every call goes straight to the
// back end's buffer. Only the thread that owns the client calls it.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override = default;

    bool ReserveChunk(std::uint32_t stride, std::uint32_t vertexCount, std::uint32_t indexCount,
                      GfxPrimitiveType topology, DynamicVBOChunkHandle& handle) override;
    void CommitChunk(DynamicVBOChunkHandle& handle, std::uint32_t usedVertices,
                     std::uint32_t usedIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, std::uint32_t shaderChannels,
                   std::uint32_t chunkChannels, VertexDeclaration* declaration,
                   const DynamicVBODrawParams* params = nullptr, int paramCount = 0) override;
    void BeginFrameRegion(std::uint32_t frameNumber) override;
    // The chunks travel whole; there is no space or range drawing on this side.
    void* AllocateVertexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t,
                         VertexDeclaration*, const DrawBufferRange*, int, std::uint32_t) override
    {
    }
    void EndChunkWrite(DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t) override {}

private:
    DynamicVBO* BackendBuffer() const;
    void FreeStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<std::uint8_t> m_Vertices;
    dynamic_array<std::uint16_t> m_Indices;
    std::uint32_t m_UsedVertices = 0;
    std::uint32_t m_Stride = 0;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    bool m_ReserveSucceeded = false;
};

// The worker's half: the chunk upload (10114) reserves and fills a chunk of the back end's
// buffer, or consumes and drops the bytes when the device is not usable; the chunk draw
// (10115) draws it. The back end issues its own chunk ids: the executing thread remembers which
// of its chunks each client chunk of the frame became.
void ExecuteDynamicVBOChunkUpload(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
void ExecuteDynamicVBOChunkDraw(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
