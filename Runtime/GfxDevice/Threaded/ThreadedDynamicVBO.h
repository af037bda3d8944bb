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

    bool ReserveChunk(std::uint32_t vertexStride, std::uint32_t vertexCount,
                      std::uint32_t indexCount, GfxPrimitiveType primitive,
                      DynamicVBOChunkHandle& chunk) override;
    void EndChunk(DynamicVBOChunkHandle& chunk, std::uint32_t usedVertices,
                  std::uint32_t usedIndices) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, std::uint32_t channelMask,
                         std::uint32_t streamChannelMask, VertexDeclaration* declaration,
                         const DrawBufferRange* ranges, int rangeCount) override;
    void BeginFrameRegion(std::uint32_t frameIndex) override;

private:
    DynamicVBO* BackendBuffer() const;
    void FreeStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<std::uint8_t> m_Vertices;
    dynamic_array<std::uint16_t> m_Indices;
    std::uint32_t m_UsedVertices = 0;
    std::uint32_t m_UsedIndices = 0;
    std::uint32_t m_Stride = 0;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    bool m_ReserveSucceeded = false;
    std::int32_t m_NextChunkId = 0;
    std::int32_t m_Frame = 0;
};

// The worker's half: the chunk upload (10114) reserves and fills a chunk of the back end's
// buffer, or consumes and drops the bytes when the device is not usable; the chunk draw
// (10115) draws it.
void ExecuteDynamicVBOChunkUpload(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
void ExecuteDynamicVBOChunkDraw(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
