#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
class GfxDevice;

// A streaming buffer made of the device's own buffers: a chunk is written into CPU memory,
// uploaded when it ends and drawn from one vertex buffer and one index buffer, which grow as
// chunks need. One chunk is open at a time. Quads without indices are drawn through indices
// made for them.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, std::uint32_t bufferMode);
    ~GenericDynamicVBO() override;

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
    bool Upload(GfxBuffer*& buffer, std::uint32_t& capacity, std::uint32_t target,
                const void* data, std::uint32_t size);

    GfxDevice& m_Device;
    std::uint32_t m_Mode;
    std::vector<std::uint8_t> m_Vertices;
    std::vector<std::uint16_t> m_Indices;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    std::uint32_t m_VertexCapacity = 0;
    std::uint32_t m_IndexCapacity = 0;
    std::uint32_t m_Stride = 0;
    std::uint32_t m_UsedVertices = 0;
    std::uint32_t m_UsedIndices = 0;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    std::int32_t m_NextChunkId = 0;
    std::int32_t m_Frame = 0;
};
