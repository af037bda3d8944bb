#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class VertexDeclaration;

// A reserved piece of the streaming buffer: where to write, and which chunk it is.
struct DynamicVBOChunkHandle
{
    void* vertexWritePointer = nullptr;
    void* indexWritePointer = nullptr;
    std::int32_t chunkId = -1;
    std::int32_t frameTag = 0;
};

// The device's per-frame streaming vertex and index buffer.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // Reserves stride x vertexCount vertex bytes and 2 x indexCount index bytes; false (both
    // pointers null) when the space cannot be had.
    virtual bool ReserveChunk(std::uint32_t vertexStride, std::uint32_t vertexCount,
                              std::uint32_t indexCount, GfxPrimitiveType primitive,
                              DynamicVBOChunkHandle& chunk) = 0;
    // Ends the reserved chunk with the counts actually written; it does not draw.
    virtual void EndChunk(DynamicVBOChunkHandle& chunk, std::uint32_t usedVertices,
                          std::uint32_t usedIndices) = 0;
    // Draws a finished chunk, all of it when no ranges are given.
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, std::uint32_t channelMask,
                                 std::uint32_t streamChannelMask, VertexDeclaration* declaration,
                                 const DrawBufferRange* ranges, int rangeCount) = 0;
    // Moves to the next frame's region of the streaming buffers.
    virtual void BeginFrameRegion(std::uint32_t frameIndex) = 0;
};
