#include "Runtime/Meshes/SharedMeshRenderingData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"

#include <new>

namespace
{
bool SameDesc(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.stride == b.stride && a.target == b.target && a.mode == b.mode;
}

// A dynamic buffer of the same description is written in place; any other is replaced.
bool Upload(GfxBuffer*& buffer, const GfxBufferDesc& desc, const void* bytes)
{
    GfxDevice& device = GetGfxDevice();
    if (buffer != nullptr && SameDesc(buffer->GetDesc(), desc) &&
        desc.mode != kGfxBufferModeImmutable)
    {
        device.UpdateGfxBuffer(buffer, bytes, 0, desc.size);
        return true;
    }
    if (buffer != nullptr)
        device.DestroyGfxBuffer(buffer);
    buffer = device.MakeGfxBuffer(desc, bytes);
    return buffer != nullptr;
}
} // namespace

SharedMeshRenderingData* SharedMeshRenderingData::Create(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(SharedMeshRenderingData), 16);
    return new (memory) SharedMeshRenderingData(label);
}

void SharedMeshRenderingData::Unshare(SharedMeshRenderingData*& data)
{
    if (data->RefCount() == 1)
        return;
    SharedMeshRenderingData* copy = Create(data->GetMemoryLabel());
    copy->m_IndexBuffer = data->m_IndexBuffer;
    for (int s = 0; s < kStreamCount; ++s)
        copy->m_Streams[s] = data->m_Streams[s];
    copy->m_VertexFormat = data->m_VertexFormat;
    data->Release();
    data = copy;
}

void SharedMeshRenderingData::ReleaseVertexBuffer(int stream)
{
    if (m_Streams[stream].buffer != nullptr)
        GetGfxDevice().DestroyGfxBuffer(m_Streams[stream].buffer);
    m_Streams[stream] = Stream{};
}

void SharedMeshRenderingData::ReleaseIndexBuffer()
{
    if (m_IndexBuffer != nullptr)
        GetGfxDevice().DestroyGfxBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

void SharedMeshRenderingData::ReleaseBuffers()
{
    ReleaseIndexBuffer();
    for (int s = 0; s < kStreamCount; ++s)
        ReleaseVertexBuffer(s);
    m_VertexFormat = nullptr;
}

bool SharedMeshRenderingData::UploadIndexBuffer(const GfxBufferDesc& desc, const void* indices)
{
    return Upload(m_IndexBuffer, desc, indices);
}

bool SharedMeshRenderingData::UploadVertexStream(int stream, const GfxBufferDesc& desc,
                                                 const void* bytes, std::uint32_t stride)
{
    const bool made = Upload(m_Streams[stream].buffer, desc, bytes);
    m_Streams[stream].stride = made ? stride : 0;
    return made;
}

void SharedMeshRenderingData::AppendStreamsTo(MeshBuffers& buffers) const
{
    constexpr std::uint32_t kSlots = sizeof(buffers.streams) / sizeof(buffers.streams[0]);
    for (const Stream& stream : m_Streams)
    {
        if (stream.buffer == nullptr || buffers.streamCount >= kSlots)
            break;
        buffers.streams[buffers.streamCount] = stream.buffer;
        buffers.strides[buffers.streamCount] = stream.stride;
        ++buffers.streamCount;
    }
}
