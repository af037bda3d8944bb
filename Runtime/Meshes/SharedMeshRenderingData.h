#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

class GfxBuffer;
struct GfxBufferDesc;
class MeshVertexFormat;
struct MeshBuffers;

// The device buffers a mesh is drawn from: one vertex buffer per used stream, the 16-bit index
// buffer and the shared vertex format. Records are shared with the render thread by reference;
// the buffers are released explicitly before the last reference goes.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    static constexpr int kStreamCount = 4;
    struct Stream
    {
        GfxBuffer* buffer = nullptr;
        std::uint32_t stride = 0;
    };

    explicit SharedMeshRenderingData(MemLabelIdentifier label) : ThreadSharedObject(label) {}
    static SharedMeshRenderingData* Create(MemLabelIdentifier label);

    // Gives the caller's pointer a record of its own (sharing the buffers) when others hold it.
    static void Unshare(SharedMeshRenderingData*& data);
    void ReleaseBuffers();
    void ReleaseVertexBuffer(int stream);
    void ReleaseIndexBuffer();
    // Updates the index buffer in place when it is dynamic and of the same description, else
    // makes a new one. Returns false when the device could not allocate it (no buffer then).
    bool UploadIndexBuffer(const GfxBufferDesc& desc, const void* indices);
    bool UploadVertexStream(int stream, const GfxBufferDesc& desc, const void* bytes,
                            std::uint32_t stride);
    // Appends the vertex streams in order up to the first without a buffer, while the draw
    // record has room.
    void AppendStreamsTo(MeshBuffers& buffers) const;

    GfxBuffer* m_IndexBuffer = nullptr;
    Stream m_Streams[kStreamCount];
    MeshVertexFormat* m_VertexFormat = nullptr;
};
