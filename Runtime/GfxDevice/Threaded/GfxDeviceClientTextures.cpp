#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxComputeCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRecording.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <vector>

// The client's textures, compute buffers and compute programs.

namespace
{
constexpr std::uint32_t kUploadByPointer = 1u;
} // namespace

void GfxDeviceClient::AttachNativeTexture(TextureID texture, void* nativeTexture,
                                          TextureDimension dimension)
{
    RecordOrForward<&GfxDevice::AttachNativeTexture>(RecordsS(), kGfxCmdAttachNativeTexture, true,
                                                     texture, nativeTexture, dimension);
}

bool GfxDeviceClient::DetachNativeTexture(TextureID texture)
{
    if (!RecordsS())
        return m_Backend->DetachNativeTexture(texture);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdDetachNativeTexture);
    GfxStream::Write<TextureID>(*m_CurrentStream, texture);
    Publish();
    return true;
}

// Texture uploads travel as their description followed by the pixels (by pointer when the
// caller keeps them alive, bit 0 of the upload flags).
void GfxDeviceClient::LoadTexture(GfxCommand id, TextureID texture, const TextureUploadDesc& upload,
                                  void (GfxDevice::*forward)(TextureID, const TextureUploadDesc&))
{
    if (!RecordsSOrT())
        return (m_Backend->*forward)(texture, upload);
    InvalidateDisplayList();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, id);
    GfxStream::Write<TextureID>(stream, texture);
    GfxStream::Write(stream, upload);
    WriteBufferData(upload.data, upload.dataSize, (upload.uploadFlags & kUploadByPointer) != 0);
    Publish();
}

void GfxDeviceClient::LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTexture(kGfxCmdLoadTexture2DLevels, texture, upload, &GfxDevice::LoadTexture2DLevels);
}

void GfxDeviceClient::LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTexture(kGfxCmdLoadTextureCubeFaces, texture, upload, &GfxDevice::LoadTextureCubeFaces);
}

void GfxDeviceClient::LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTexture(kGfxCmdLoadTexture3DLevels, texture, upload, &GfxDevice::LoadTexture3DLevels);
}

void GfxDeviceClient::LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadTexture(kGfxCmdLoadTexture2DArrayLevels, texture, upload,
                &GfxDevice::LoadTexture2DArrayLevels);
}

void GfxDeviceClient::LoadTextureCubeArrayLevels(TextureID texture,
                                                 const TextureUploadDesc& upload)
{
    LoadTexture(kGfxCmdLoadTextureCubeArrayLevels, texture, upload,
                &GfxDevice::LoadTextureCubeArrayLevels);
}

void GfxDeviceClient::UploadTextureSubRect(TextureID texture, int mipLevel, const RectInt& rect,
                                           const TextureUploadDesc& upload)
{
    if (!RecordsSOrT())
        return m_Backend->UploadTextureSubRect(texture, mipLevel, rect, upload);
    InvalidateDisplayList();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdUploadTextureSubRect);
    GfxStream::Write<TextureID>(stream, texture);
    GfxStream::Write<std::int32_t>(stream, mipLevel);
    GfxStream::Write(stream, rect);
    GfxStream::Write(stream, upload);
    WriteBufferData(upload.data, upload.dataSize, false);
    Publish();
}

void GfxDeviceClient::DropTexture(TextureID texture)
{
    SyncGfxDeviceJobFences();
    RecordOrForward<&GfxDevice::DropTexture>(RecordsS(), kGfxCmdDropTexture, false, texture);
}

void GfxDeviceClient::CopyTextureWhole(TextureID source, TextureID destination)
{
    if (RecordsSOrT())
        InvalidateDisplayList();
    RecordOrForward<&GfxDevice::CopyTextureWhole>(RecordsSOrT(), kGfxCmdCopyTextureWhole, false,
                                                  source, destination);
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int sourceElement, int sourceMip,
                                         TextureID destination, int destinationElement,
                                         int destinationMip)
{
    if (RecordsSOrT())
        InvalidateDisplayList();
    RecordOrForward<&GfxDevice::CopyTextureElement>(RecordsSOrT(), kGfxCmdCopyTextureElement,
                                                    false, source, sourceElement, sourceMip,
                                                    destination, destinationElement,
                                                    destinationMip);
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                                        const RectInt& sourceRect, TextureID destination,
                                        int destinationElement, int destinationMip,
                                        int destinationX, int destinationY)
{
    if (RecordsSOrT())
        InvalidateDisplayList();
    RecordOrForward<&GfxDevice::CopyTextureRegion>(
        RecordsSOrT(), kGfxCmdCopyTextureRegion, false, source, sourceElement, sourceMip,
        sourceRect, destination, destinationElement, destinationMip, destinationX, destinationY);
}

SparseTextureTileSize GfxDeviceClient::MakeSparseTexture(TextureID texture, int width, int height,
                                                         int format, int mipCount)
{
    if (!RecordsS())
        return m_Backend->MakeSparseTexture(texture, width, height, format, mipCount);
    InvalidateDisplayList();
    SparseTextureTileSize reply;
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::PlainCommand<&GfxDevice::MakeSparseTexture>::Write(
        stream, kGfxCmdMakeSparseTexture, texture, width, height, format, mipCount);
    GfxStream::Write<SparseTextureTileSize*>(stream, &reply);
    if (!PublishAndWait())
        return SparseTextureTileSize();
    return reply;
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY,
                                              int mipLevel, const std::uint8_t* data, int dataSize,
                                              int rowPitch)
{
    if (!RecordsS())
        return m_Backend->UploadSparseTextureTile(texture, tileX, tileY, mipLevel, data, dataSize,
                                                  rowPitch);
    InvalidateDisplayList();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    const std::uint32_t size = data != nullptr && dataSize > 0 ? std::uint32_t(dataSize) : 0u;
    GfxStream::WriteCommand(stream, kGfxCmdUploadSparseTextureTile);
    GfxStream::Write<TextureID>(stream, texture);
    GfxStream::Write<std::int32_t>(stream, tileX);
    GfxStream::Write<std::int32_t>(stream, tileY);
    GfxStream::Write<std::int32_t>(stream, mipLevel);
    GfxStream::Write<std::uint32_t>(stream, size);
    GfxStream::Write<std::int32_t>(stream, rowPitch);
    if (size != 0)
        WriteBufferData(data, size, false);
    Publish();
}

void GfxDeviceClient::SetTextureDebugName(TextureID texture, const char* name)
{
    if (!RecordsS())
        return m_Backend->SetTextureDebugName(texture, name);
    InvalidateDisplayList();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSetTextureDebugName);
    GfxStream::Write<TextureID>(*m_CurrentStream, texture);
    GfxStream::WriteDebugName(*m_CurrentStream, name);
}

void* GfxDeviceClient::NativeTextureHandle(TextureID texture) const
{
    auto* self = const_cast<GfxDeviceClient*>(this);
    self->AcquireContextOwnership();
    void* handle = m_Backend->NativeTextureHandle(texture);
    self->ReleaseContextOwnership();
    return handle;
}

void* GfxDeviceClient::NativeComputeBufferHandle(ComputeBufferID buffer) const
{
    if (buffer == 0)
        return nullptr;
    auto* self = const_cast<GfxDeviceClient*>(this);
    self->AcquireContextOwnership();
    void* handle = m_Backend->NativeComputeBufferHandle(buffer);
    self->ReleaseContextOwnership();
    return handle;
}

void* GfxDeviceClient::NativeDeviceHandle() const
{
    auto* self = const_cast<GfxDeviceClient*>(this);
    self->AcquireContextOwnership();
    void* handle = m_Backend->NativeDeviceHandle();
    self->ReleaseContextOwnership();
    return handle;
}

// --- Compute buffers and programs -------------------------------------------------------------

void GfxDeviceClient::WriteComputeBuffer(ComputeBufferID buffer, const void* data,
                                         std::uint32_t size)
{
    if (!RecordsS())
        return m_Backend->WriteComputeBuffer(buffer, data, size);
    InvalidateDisplayList();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdWriteComputeBuffer);
    GfxStream::Write<ComputeBufferID>(stream, buffer);
    GfxStream::Write<std::uint64_t>(stream, data != nullptr ? size : 0u);
    if (data != nullptr)
        stream.WriteStreamingData(data, size, 4, 4096);
    else
        stream.WriteStreamingData(nullptr, 0, 4, 4096);
}

void GfxDeviceClient::ReadComputeBuffer(ComputeBufferID buffer, void* destination,
                                        std::uint32_t size)
{
    if (!RecordsS())
        return m_Backend->ReadComputeBuffer(buffer, destination, size);
    GfxStream::PlainCommand<&GfxDevice::ReadComputeBuffer>::Write(
        *m_CurrentStream, kGfxCmdReadComputeBuffer, buffer, destination, size);
    PublishAndWait();
}

void GfxDeviceClient::SetComputeBufferCounter(ComputeBufferID buffer, std::uint32_t value)
{
    RecordOrForward<&GfxDevice::SetComputeBufferCounter>(RecordsS(), kGfxCmdSetComputeBufferCounter,
                                                         false, buffer, value);
}

void GfxDeviceClient::CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination,
                                               std::uint32_t destinationOffset)
{
    RecordOrForward<&GfxDevice::CopyComputeBufferCounter>(
        RecordsS(), kGfxCmdCopyComputeBufferCounter, false, source, destination,
        destinationOffset);
}

void GfxDeviceClient::BindRandomWriteTexture(int index, TextureID texture,
                                             TextureDimension dimension, int mipLevel)
{
    m_RandomWriteBound = true;
    RecordOrForward<&GfxDevice::BindRandomWriteTexture>(RecordsS(), kGfxCmdBindRandomWriteTexture,
                                                        false, index, texture, dimension,
                                                        mipLevel);
}

void GfxDeviceClient::BindRandomWriteBuffer(int index, ComputeBufferID buffer)
{
    m_RandomWriteBound = true;
    RecordOrForward<&GfxDevice::BindRandomWriteBuffer>(RecordsS(), kGfxCmdBindRandomWriteBuffer,
                                                       false, index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteBound = false;
    RecordOrForward<&GfxDevice::ClearRandomWriteTargets>(RecordsS(),
                                                         kGfxCmdClearRandomWriteTargets, false);
}

ComputeProgram* GfxDeviceClient::BuildComputeProgram(const std::uint8_t* code,
                                                     std::size_t codeSize)
{
    auto* cell = NewWithLabel<ClientComputeProgram>(kMemGfxThread, 16);
    if (!RecordsS())
    {
        cell->backend = m_Backend->BuildComputeProgram(code, codeSize);
        return reinterpret_cast<ComputeProgram*>(cell);
    }
    InvalidateDisplayList();
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    const auto size = static_cast<std::uint32_t>(code != nullptr ? codeSize : 0);
    GfxStream::WriteCommand(stream, kGfxCmdBuildComputeProgram);
    GfxStream::Write<ClientComputeProgram*>(stream, cell);
    GfxStream::Write<std::uint64_t>(stream, size);
    stream.WriteStreamingData(code, size, 4, 4096);
    return reinterpret_cast<ComputeProgram*>(cell);
}

void GfxDeviceClient::DropComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    auto* cell = reinterpret_cast<ClientComputeProgram*>(program);
    if (!RecordsS())
    {
        m_Backend->DropComputeProgram(cell->backend);
        DeleteWithLabel(kMemGfxThread, cell);
        return;
    }
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdDropComputeProgram);
    GfxStream::Write<ClientComputeProgram*>(*m_CurrentStream, cell);
}

void GfxDeviceClient::MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count,
                                        std::uint32_t stride, std::uint32_t flags)
{
    RecordOrForward<&GfxDevice::MakeComputeBuffer>(RecordsS(), kGfxCmdMakeComputeBuffer, false,
                                                   buffer, count, stride, flags);
}

void GfxDeviceClient::DropComputeBuffer(ComputeBufferID buffer)
{
    if (buffer == 0)
        return;
    RecordOrForward<&GfxDevice::DropComputeBuffer>(RecordsS(), kGfxCmdDropComputeBuffer, false,
                                                   buffer);
}

void GfxDeviceClient::BindComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    if (!RecordsS())
        return m_Backend->BindComputeProgram(BackendProgram(program));
    GfxStream::PlainCommand<&GfxDevice::BindComputeProgram>::Write(
        *m_CurrentStream, kGfxCmdBindComputeProgram, program);
}

void GfxDeviceClient::DispatchCompute(ComputeProgram* program, int groupsX, int groupsY,
                                      int groupsZ)
{
    if (program == nullptr)
        return;
    if (!RecordsS())
        return m_Backend->DispatchCompute(BackendProgram(program), groupsX, groupsY, groupsZ);
    GfxStream::PlainCommand<&GfxDevice::DispatchCompute>::Write(
        *m_CurrentStream, kGfxCmdDispatchCompute, program, groupsX, groupsY, groupsZ);
}

void GfxDeviceClient::DispatchComputeIndirect(ComputeProgram* program,
                                              ComputeBufferID argumentsBuffer,
                                              std::uint32_t argumentsOffset)
{
    if (program == nullptr)
        return;
    if (!RecordsS())
        return m_Backend->DispatchComputeIndirect(BackendProgram(program), argumentsBuffer,
                                                  argumentsOffset);
    GfxStream::PlainCommand<&GfxDevice::DispatchComputeIndirect>::Write(
        *m_CurrentStream, kGfxCmdDispatchComputeIndirect, program, argumentsBuffer,
        argumentsOffset);
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program,
                                                     ComputeResourceBindings& resources)
{
    if (program == nullptr)
        return;
    if (!RecordsS())
        return m_Backend->ResolveComputeProgramResources(BackendProgram(program), resources);
    // The worker fills the caller's bindings before it signals.
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdResolveComputeProgramResources);
    GfxStream::Write<ComputeProgram*>(*m_CurrentStream, program);
    GfxStream::Write<ComputeResourceBindings*>(*m_CurrentStream, &resources);
    PublishAndWait();
}

void GfxDeviceClient::SetComputeUniform(ComputeProgram* program, int location,
                                        std::uint32_t byteCount, const void* data)
{
    if (program == nullptr)
        return;
    if (!RecordsS())
        return m_Backend->SetComputeUniform(BackendProgram(program), location, byteCount, data);
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    const std::uint32_t size = data != nullptr ? byteCount : 0u;
    GfxStream::WriteCommand(stream, kGfxCmdSetComputeUniform);
    GfxStream::Write<ComputeProgram*>(stream, program);
    GfxStream::Write<std::int32_t>(stream, location);
    GfxStream::Write<std::uint32_t>(stream, size);
    GfxStream::WriteArray(stream, static_cast<const std::uint8_t*>(data), size);
}

// The blocks' bytes travel in the stream: the caller's memory changes before the worker runs.
void GfxDeviceClient::FillComputeConstantBuffers(ComputeProgram* program, unsigned count,
                                                 GfxBuffer* const* buffers, const void* const* data,
                                                 const std::uint32_t* sizes,
                                                 const std::int32_t* bindIndices)
{
    if (program == nullptr || count == 0)
        return;
    if (!RecordsS())
    {
        std::vector<GfxBuffer*> backendBuffers(count);
        for (unsigned i = 0; i < count; ++i)
            backendBuffers[i] = buffers != nullptr ? BackendBuffer(buffers[i]) : nullptr;
        return m_Backend->FillComputeConstantBuffers(BackendProgram(program), count, backendBuffers.data(),
                                                     data, sizes, bindIndices);
    }
    WriteComputeConstantBlocks(*m_CurrentStream, program, count, buffers, data, sizes, bindIndices);
}

void GfxDeviceClient::BindComputeResources(ComputeProgram* program,
                                           const ComputeResourceBindings& resources)
{
    if (!RecordsS())
        return m_Backend->BindComputeResources(BackendProgram(program), resources);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindComputeResources);
    GfxStream::Write<ComputeProgram*>(*m_CurrentStream, program);
    WriteComputeBindings(*m_CurrentStream, resources);
}

void GfxDeviceClient::NotifyVrDevice(int event, void* data)
{
    RecordOrForward<&GfxDevice::NotifyVrDevice>(RecordsS(), kGfxCmdNotifyVrDevice, false, event,
                                                data);
}

void GfxDeviceClient::UpdateAsyncTextureUpload(std::uint32_t uploadId, void* entry,
                                               std::uint32_t version, int timeSliceMs)
{
    RecordOrForward<&GfxDevice::UpdateAsyncTextureUpload>(
        RecordsS(), kGfxCmdUpdateAsyncTextureUpload, true, uploadId, entry, version, timeSliceMs);
}
