#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRecording.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"
#include "Runtime/Shaders/GraphicsCaps.h"

// The client's buffers, state objects and draws from buffers.

template <class Record, class Map>
Record* GfxDeviceClient::FindOrAddStateRecord(Map& map,
                                              const decltype(Record::description)& description,
                                              bool& added)
{
    auto found = map.lower_bound(description);
    added = found == map.end() || map.key_comp()(description, found->first);
    if (!added)
        return found->second;
    auto* record = new Record();
    record->description = description;
    map.emplace_hint(found, description, record);
    return record;
}

namespace
{
// Creates a state record's back-end object at once or records its creation.
template <class Record, class Description>
void MakeStateBackend(bool record, GfxDevice& backend, ThreadedStreamBuffer& stream, GfxCommand id,
                      Record* state,
                      decltype(Record::backend) (GfxDevice::*make)(const Description&))
{
    if (!record)
    {
        state->backend = (backend.*make)(state->description);
        return;
    }
    GfxStream::WriteCommand(stream, id);
    GfxStream::Write<Record*>(stream, state);
    stream.PublishWrittenData();
}
} // namespace

const DeviceBlendState* GfxDeviceClient::MakeBlendStateObject(const GfxBlendState& state)
{
    bool added = false;
    auto* record = FindOrAddStateRecord<ClientBlendState>(m_BlendStates, state, added);
    if (added)
        MakeStateBackend(RecordsS(), *m_Backend, *m_CurrentStream, kGfxCmdMakeBlendStateObject,
                         record, &GfxDevice::MakeBlendStateObject);
    return reinterpret_cast<const DeviceBlendState*>(record);
}

const DeviceDepthState* GfxDeviceClient::MakeDepthStateObject(const GfxDepthState& state)
{
    bool added = false;
    auto* record = FindOrAddStateRecord<ClientDepthState>(m_DepthStates, state, added);
    if (added)
        MakeStateBackend(RecordsS(), *m_Backend, *m_CurrentStream, kGfxCmdMakeDepthStateObject,
                         record, &GfxDevice::MakeDepthStateObject);
    return reinterpret_cast<const DeviceDepthState*>(record);
}

const DeviceStencilState* GfxDeviceClient::MakeStencilStateObject(const GfxStencilState& state)
{
    bool added = false;
    auto* record = FindOrAddStateRecord<ClientStencilState>(m_StencilStates, state, added);
    if (added)
        MakeStateBackend(RecordsS(), *m_Backend, *m_CurrentStream, kGfxCmdMakeStencilStateObject,
                         record, &GfxDevice::MakeStencilStateObject);
    return reinterpret_cast<const DeviceStencilState*>(record);
}

const DeviceRasterState* GfxDeviceClient::MakeRasterStateObject(const GfxRasterState& state)
{
    bool added = false;
    auto* record = FindOrAddStateRecord<ClientRasterState>(m_RasterStates, state, added);
    if (added)
        MakeStateBackend(RecordsS(), *m_Backend, *m_CurrentStream, kGfxCmdMakeRasterStateObject,
                         record, &GfxDevice::MakeRasterStateObject);
    return reinterpret_cast<const DeviceRasterState*>(record);
}

void GfxDeviceClient::BindBlendStateObject(const DeviceBlendState* state)
{
    const auto* record = reinterpret_cast<const ClientBlendState*>(state);
    if (!RecordsS())
        return m_Backend->BindBlendStateObject(record != nullptr ? record->backend : nullptr);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindBlendStateObject);
    GfxStream::Write(*m_CurrentStream, record);
}

void GfxDeviceClient::BindDepthStateObject(const DeviceDepthState* state)
{
    const auto* record = reinterpret_cast<const ClientDepthState*>(state);
    if (!RecordsS())
        return m_Backend->BindDepthStateObject(record != nullptr ? record->backend : nullptr);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindDepthStateObject);
    GfxStream::Write(*m_CurrentStream, record);
}

void GfxDeviceClient::BindStencilStateObject(const DeviceStencilState* state, int stencilRef)
{
    const auto* record = reinterpret_cast<const ClientStencilState*>(state);
    if (!RecordsS())
        return m_Backend->BindStencilStateObject(record != nullptr ? record->backend : nullptr,
                                                 stencilRef);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindStencilStateObject);
    GfxStream::Write(*m_CurrentStream, record);
    GfxStream::Write<std::int32_t>(*m_CurrentStream, stencilRef);
}

void GfxDeviceClient::BindRasterStateObject(const DeviceRasterState* state)
{
    const auto* record = reinterpret_cast<const ClientRasterState*>(state);
    if (!RecordsS())
        return m_Backend->BindRasterStateObject(record != nullptr ? record->backend : nullptr);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindRasterStateObject);
    GfxStream::Write(*m_CurrentStream, record);
}

// --- Buffers ------------------------------------------------------------------------------

GfxBuffer* GfxDeviceClient::MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    auto* buffer = NewWithLabel<ThreadedBuffer>(kMemGfxThread, 16, desc);
    RegisterBuffer(buffer);
    if (!RecordsS())
    {
        buffer->backend = m_Backend->MakeGfxBuffer(desc, initialData);
        return buffer;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdMakeGfxBuffer);
    GfxStream::Write<ThreadedBuffer*>(stream, buffer);
    GfxStream::Write<bool>(stream, initialData != nullptr);
    if (initialData != nullptr)
        WriteBufferData(initialData, desc.size, false);
    Publish();
    return buffer;
}

void GfxDeviceClient::UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                                      std::uint32_t size)
{
    if (!RecordsS())
        return m_Backend->UpdateGfxBuffer(BackendBuffer(buffer), data, offset, size);
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdUpdateGfxBuffer);
    GfxStream::Write<GfxBuffer*>(stream, buffer);
    GfxStream::Write<std::uint32_t>(stream, offset);
    GfxStream::Write<std::uint32_t>(stream, size);
    GfxStream::Write<bool>(stream, data != nullptr);
    if (data != nullptr)
        WriteBufferData(data, size, false);
    Publish();
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset,
                                        std::uint32_t size)
{
    if (!RecordsS())
        return m_Backend->BeginBufferWrite(BackendBuffer(buffer), offset, size);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (offset == 0 && size == 0)
        size = proxy->GetDesc().size;
    proxy->stagingData = static_cast<std::uint8_t*>(
        VELTA_MALLOC_ALIGNED(kMemGfxThread, size != 0 ? size : 1, 32));
    proxy->stagingOffset = offset;
    proxy->stagingSize = size;
    return proxy->stagingData;
}

void GfxDeviceClient::UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset,
                                     std::uint32_t bytesWritten)
{
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (!RecordsS() && proxy->stagingData == nullptr)
        return m_Backend->UnmapGfxBuffer(BackendBuffer(buffer), offset, bytesWritten);
    if (bytesWritten != 0 && proxy->stagingData != nullptr)
    {
        ThreadedStreamBuffer& stream = *m_CurrentStream;
        GfxStream::WriteCommand(stream, kGfxCmdUnmapGfxBuffer);
        GfxStream::Write<ThreadedBuffer*>(stream, proxy);
        GfxStream::Write<std::uint64_t>(stream, proxy->stagingOffset);
        GfxStream::Write<std::uint64_t>(stream, bytesWritten);
        WriteBufferData(proxy->stagingData, bytesWritten, false);
        Publish();
    }
    VELTA_FREE(kMemGfxThread, proxy->stagingData);
    proxy->stagingData = nullptr;
    proxy->stagingOffset = 0;
    proxy->stagingSize = 0;
}

void GfxDeviceClient::DestroyGfxBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (!RecordsS())
    {
        if (proxy->backend != nullptr)
            m_Backend->DestroyGfxBuffer(proxy->backend);
        VELTA_FREE(kMemGfxThread, proxy->stagingData);
        DeleteWithLabel(kMemGfxThread, proxy);
        return;
    }
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdDestroyGfxBuffer);
    GfxStream::Write<ThreadedBuffer*>(*m_CurrentStream, proxy);
    Publish();
}

VertexDeclaration* GfxDeviceClient::LookupVertexDeclaration(const VertexChannelsInfo& channels)
{
    return GetThreadedVertexDeclarationCache()->GetOrCreateDeclaration(channels);
}

VertexDeclaration* GfxDeviceClient::BackendDeclaration(VertexDeclaration* declaration) const
{
    if (declaration == nullptr)
        return nullptr;
    auto* threaded = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (threaded->backend == nullptr)
        threaded->backend = m_Backend->LookupVertexDeclaration(threaded->GetChannels());
    return threaded->backend;
}

namespace
{
constexpr int kMaxVertexStreams = 8;

int ClampStreams(int count)
{
    return count < 0 ? 0 : (count > kMaxVertexStreams ? kMaxVertexStreams : count);
}
} // namespace

void GfxDeviceClient::DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                       const std::uint32_t* strides, int vertexStreamCount,
                                       const DrawBufferRange* ranges, int rangeCount,
                                       VertexDeclaration* declaration)
{
    const int streams = ClampStreams(vertexStreamCount);
    if (!RecordsT())
    {
        GfxBuffer* translated[kMaxVertexStreams] = {};
        for (int i = 0; i < streams; ++i)
            translated[i] = BackendBuffer(vertexBuffers[i]);
        return m_Backend->DrawBufferRanges(BackendBuffer(indexBuffer), translated, strides,
                                           streams, ranges, rangeCount,
                                           BackendDeclaration(declaration));
    }
    PrepareDrawConstants();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    const std::uint32_t count = rangeCount > 0 ? static_cast<std::uint32_t>(rangeCount) : 0u;
    GfxStream::WriteCommand(stream, kGfxCmdDrawBufferRanges);
    GfxStream::Write<GfxBuffer*>(stream, indexBuffer);
    GfxStream::Write<std::int32_t>(stream, streams);
    GfxStream::Write<std::uint32_t>(stream, count);
    GfxStream::Write<VertexDeclaration*>(stream, declaration);
    GfxStream::WriteArray(stream, vertexBuffers, static_cast<std::uint32_t>(streams));
    GfxStream::WriteArray(stream, strides, static_cast<std::uint32_t>(streams));
    GfxStream::WriteArray(stream, ranges, count);
    Publish();
}

void GfxDeviceClient::DrawFromBuffersIndirect(GfxBuffer* indexBuffer,
                                              GfxBuffer* const* vertexBuffers,
                                              const std::uint32_t* strides, int vertexStreamCount,
                                              VertexDeclaration* declaration,
                                              GfxPrimitiveType topology,
                                              ComputeBufferID argumentsBuffer,
                                              std::uint32_t argumentsOffset)
{
    const int streams = ClampStreams(vertexStreamCount);
    if (!RecordsT())
    {
        GfxBuffer* translated[kMaxVertexStreams] = {};
        for (int i = 0; i < streams; ++i)
            translated[i] = BackendBuffer(vertexBuffers[i]);
        return m_Backend->DrawFromBuffersIndirect(BackendBuffer(indexBuffer), translated, strides,
                                                  streams, BackendDeclaration(declaration),
                                                  topology, argumentsBuffer, argumentsOffset);
    }
    PrepareDrawConstants();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdDrawFromBuffersIndirect);
    GfxStream::Write<GfxBuffer*>(stream, indexBuffer);
    GfxStream::Write<std::int32_t>(stream, streams);
    GfxStream::Write<VertexDeclaration*>(stream, declaration);
    GfxStream::Write<std::int32_t>(stream, topology);
    GfxStream::Write<std::uint32_t>(stream, argumentsBuffer);
    GfxStream::Write<std::uint32_t>(stream, argumentsOffset);
    GfxStream::WriteArray(stream, vertexBuffers, static_cast<std::uint32_t>(streams));
    GfxStream::WriteArray(stream, strides, static_cast<std::uint32_t>(streams));
    Publish();
}

bool GfxDeviceClient::OpenDynamicBatch(std::uint32_t channelMask, std::uint32_t streamChannelMask,
                                       std::uint32_t vertexStride, VertexDeclaration* declaration,
                                       std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                                       GfxPrimitiveType primitive)
{
    if (!RecordsT())
        return m_Backend->OpenDynamicBatch(channelMask, streamChannelMask, vertexStride,
                                           BackendDeclaration(declaration), vertexCapacity,
                                           indexCapacity, primitive);
    // Whether the render thread finds room is known only there; a batch it could not open
    // takes no meshes and draws nothing.
    RecordOrForward<&GfxDevice::OpenDynamicBatch>(true, kGfxCmdOpenDynamicBatch, false,
                                                  channelMask, streamChannelMask, vertexStride,
                                                  declaration, vertexCapacity, indexCapacity,
                                                  primitive);
    return true;
}

// The mesh's vertices and indices travel with the command: the render thread appends them
// after the caller may have changed or freed its mesh.
void GfxDeviceClient::AppendToDynamicBatch(const Matrix4x4f& objectToWorld,
                                           const VertexDataDescription& vertexData,
                                           std::uint32_t firstVertex, std::uint32_t vertexCount,
                                           const std::uint16_t* indices, std::uint32_t indexCount,
                                           std::uint32_t passThrough0, std::uint32_t passThrough1)
{
    if (!RecordsT())
        return m_Backend->AppendToDynamicBatch(objectToWorld, vertexData, firstVertex,
                                               vertexCount, indices, indexCount, passThrough0,
                                               passThrough1);
    if (indices == nullptr || vertexData.data == nullptr)
        return;
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdAppendToDynamicBatch);
    GfxStream::Write(stream, objectToWorld);
    GfxStream::Write(stream, vertexData);
    for (std::uint32_t value : {firstVertex, vertexCount, indexCount, passThrough0, passThrough1})
        GfxStream::Write<std::uint32_t>(stream, value);
    WriteBufferData(vertexData.data, vertexData.dataSize, false);
    WriteBufferData(indices, indexCount * 2u, false);
    Publish();
}

// --- Procedural and compute draws that name buffers ------------------------------------------

void GfxDeviceClient::DrawProcedural(GfxPrimitiveType topology, int vertexCount,
                                     int instanceCount)
{
    if (RecordsS())
        PrepareDrawConstants();
    RecordOrForward<&GfxDevice::DrawProcedural>(RecordsS(), kGfxCmdDrawProcedural, true, topology,
                                                vertexCount, instanceCount);
}

void GfxDeviceClient::DrawProceduralIndirect(GfxPrimitiveType topology,
                                             ComputeBufferID argumentsBuffer,
                                             std::uint32_t argumentsOffset)
{
    if (RecordsS())
        PrepareDrawConstants();
    RecordOrForward<&GfxDevice::DrawProceduralIndirect>(RecordsS(), kGfxCmdDrawProceduralIndirect,
                                                        true, topology, argumentsBuffer,
                                                        argumentsOffset);
}

void GfxDeviceClient::DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                            int indexCount, int instanceCount)
{
    if (!RecordsS())
        return m_Backend->DrawProceduralIndexed(BackendBuffer(indexBuffer), topology, indexCount,
                                                instanceCount);
    PrepareDrawConstants();
    GfxStream::PlainCommand<&GfxDevice::DrawProceduralIndexed>::Write(
        *m_CurrentStream, kGfxCmdDrawProceduralIndexed, indexBuffer, topology, indexCount,
        instanceCount);
    Publish();
}

void GfxDeviceClient::DrawProceduralIndexedIndirect(GfxBuffer* indexBuffer,
                                                    GfxPrimitiveType topology,
                                                    ComputeBufferID argumentsBuffer,
                                                    std::uint32_t argumentsOffset)
{
    if (!RecordsS())
        return m_Backend->DrawProceduralIndexedIndirect(BackendBuffer(indexBuffer), topology,
                                                        argumentsBuffer, argumentsOffset);
    PrepareDrawConstants();
    GfxStream::PlainCommand<&GfxDevice::DrawProceduralIndexedIndirect>::Write(
        *m_CurrentStream, kGfxCmdDrawProceduralIndexedIndirect, indexBuffer, topology,
        argumentsBuffer, argumentsOffset);
    Publish();
}

void GfxDeviceClient::SetBufferDebugName(GfxBuffer* buffer, const char* name)
{
    if (!RecordsS())
        return m_Backend->SetBufferDebugName(BackendBuffer(buffer), name);
    InvalidateDisplayList();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSetBufferDebugName);
    GfxStream::Write<GfxBuffer*>(*m_CurrentStream, buffer);
    GfxStream::WriteDebugName(*m_CurrentStream, name);
}

void* GfxDeviceClient::NativeVertexBufferHandle(GfxBuffer* buffer) const
{
    if (buffer == nullptr)
        return nullptr;
    auto* self = const_cast<GfxDeviceClient*>(this);
    self->AcquireContextOwnership();
    void* handle = m_Backend->NativeVertexBufferHandle(BackendBuffer(buffer));
    self->ReleaseContextOwnership();
    return handle;
}

void* GfxDeviceClient::NativeIndexBufferHandle(GfxBuffer* buffer) const
{
    if (buffer == nullptr)
        return nullptr;
    auto* self = const_cast<GfxDeviceClient*>(this);
    self->AcquireContextOwnership();
    void* handle = m_Backend->NativeIndexBufferHandle(BackendBuffer(buffer));
    self->ReleaseContextOwnership();
    return handle;
}

bool GfxDeviceClient::HasRandomWriteTargets() const
{
    return GetGraphicsCaps().hasComputeShaders && m_RandomWriteBound;
}

