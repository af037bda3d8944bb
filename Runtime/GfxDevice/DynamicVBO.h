#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxBuffer;
class VertexDeclaration;

// A reserved piece of the streaming buffer: where to write, and which chunk it is. The frame
// stamp holds the frame the id was issued in (bits 0-30) and whether a render-side buffer issued
// it (bit 31); a handle of another frame is stale and gets a new id at its next reservation.
struct DynamicVBOChunkHandle
{
    void* vertexWritePointer = nullptr;
    void* indexWritePointer = nullptr;
    std::uint32_t chunkId = 0xFFFFFFFFu;
    std::uint32_t frameStamp = 0;

    static constexpr std::uint32_t kNoChunk = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRenderSideBit = 0x80000000u;
};

// What a buffer keeps of one issued chunk.
struct DynamicVBOChunkInfo
{
    bool hasIndices = false;
    std::uint32_t stride = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::int32_t topology = -1; // -1: not used yet
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    std::uint32_t vertexByteOffset = 0;
    std::uint32_t indexByteOffset = 0;
};

// One draw of a committed chunk; vertex and index positions are byte offsets in the chunk.
struct DynamicVBODrawParams
{
    std::uint32_t stride = 0;
    std::uint32_t firstVertexByte = 0; // the base vertex when the chunk has indices
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndexByte = 0;
    std::uint32_t indexCount = 0;
};

// The device's per-frame streaming store for geometry made on the CPU every frame. A caller
// reserves a chunk, writes vertices and 16-bit indices through the handle's pointers, commits
// the counts it wrote and draws the chunk, whole or in ranges, within the same frame. The base
// holds the reservation, commit, draw and frame logic every variant shares; the variants give
// the space, the records and the drawing of ranges.
class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False, with both pointers null and the chunk ended empty, when the space cannot be had.
    virtual bool ReserveChunk(std::uint32_t stride, std::uint32_t vertexCount,
                              std::uint32_t indexCount, GfxPrimitiveType topology,
                              DynamicVBOChunkHandle& handle);
    virtual void CommitChunk(DynamicVBOChunkHandle& handle, std::uint32_t usedVertices,
                             std::uint32_t usedIndices);
    // Null params or a count of 0 draw the whole chunk.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, std::uint32_t shaderChannels,
                           std::uint32_t chunkChannels, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params = nullptr, int paramCount = 0);
    virtual void BeginFrameRegion(std::uint32_t frameNumber);
    virtual DynamicVBOChunkInfo* GetChunkInfo(const DynamicVBOChunkHandle& handle, bool create);
    virtual void* AllocateVertexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIndexSpace(std::uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& handle, std::uint32_t shaderChannels,
                                 std::uint32_t chunkChannels, VertexDeclaration* declaration,
                                 const DrawBufferRange* ranges, int rangeCount,
                                 std::uint32_t stride) = 0;
    virtual void EndChunkWrite(DynamicVBOChunkHandle& handle, std::uint32_t vertexCount,
                               std::uint32_t indexCount) = 0;

    DynamicVBOChunkHandle NewChunkHandle() const;
    bool IsHandleCurrent(const DynamicVBOChunkHandle& handle) const;
    bool IsRenderSide() const { return m_RenderSide; }
    // Starts the main thread's next frame; returns the frame number that ended.
    static std::uint32_t NextMainThreadFrame();

protected:
    // The render thread of a threaded device constructs its back end's buffer.
    void SetRenderSide(bool renderSide) { m_RenderSide = renderSide; }
    // Writes two triangles per whole quad of the chunk into its index space.
    void ConvertQuadChunk(DynamicVBOChunkHandle& handle, DynamicVBOChunkInfo& info);

    dynamic_array<std::uint16_t> m_QuadIndices;
    bool m_RenderSide = false;
};

// Six triangle-list indices per whole quad of quadIndexCount source indices (or of the running
// vertex numbers when source is null).
void ExpandQuadIndices(const std::uint16_t* source, std::uint32_t quadIndexCount,
                       std::uint16_t* destination);
