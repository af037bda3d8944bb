#include "Runtime/GfxDevice/Threaded/GfxWorkerCommands.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"
#include "Runtime/GfxDevice/Threaded/GfxComputeCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <array>

// What the worker does for each command id: read the payload the client wrote (the same
// elements in the same order), replace client-side records by the back-end objects they stand
// for, and call the back end.

namespace
{
using GfxStream::Read;
using GfxStream::ReadArray;

template <auto Method>
void RunPlain(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    GfxStream::PlainCommand<Method>::Execute(*worker.GetBackend(), stream);
}

GfxDevice& Backend(GfxDeviceWorker& worker)
{
    return *worker.GetBackend();
}

void CopyDescriptionToBackend(RenderSurfaceBase* surface)
{
    if (surface != nullptr && BackendSurface(surface) != nullptr)
        std::memcpy(BackendSurface(surface), surface, sizeof(RenderSurfaceBase));
}

// --- State ----------------------------------------------------------------------------------

void RunClearTarget(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    struct ClearRecord
    {
        std::uint32_t flags;
        float color[4];
        float depth;
        std::uint32_t stencil;
    };
    const auto record = Read<ClearRecord>(stream);
    Backend(worker).ClearTarget(record.flags, record.color, record.depth, record.stencil);
}

template <class Record, class Description>
void RunMakeState(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream,
                  decltype(Record::backend) (GfxDevice::*make)(const Description&))
{
    auto* record = Read<Record*>(stream);
    if (record != nullptr)
        record->backend = (Backend(worker).*make)(record->description);
}

void RunMakeBlend(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunMakeState<ClientBlendState>(worker, stream, &GfxDevice::MakeBlendStateObject);
}
void RunMakeDepth(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunMakeState<ClientDepthState>(worker, stream, &GfxDevice::MakeDepthStateObject);
}
void RunMakeStencil(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunMakeState<ClientStencilState>(worker, stream, &GfxDevice::MakeStencilStateObject);
}
void RunMakeRaster(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunMakeState<ClientRasterState>(worker, stream, &GfxDevice::MakeRasterStateObject);
}

template <class Record>
auto BackendState(const Record* record)
{
    return record != nullptr ? record->backend : nullptr;
}

void RunBindBlend(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Backend(worker).BindBlendStateObject(BackendState(Read<const ClientBlendState*>(stream)));
}
void RunBindDepth(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Backend(worker).BindDepthStateObject(BackendState(Read<const ClientDepthState*>(stream)));
}
void RunBindStencil(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto* record = Read<const ClientStencilState*>(stream);
    const auto stencilRef = Read<std::int32_t>(stream);
    Backend(worker).BindStencilStateObject(BackendState(record), stencilRef);
}
void RunBindRaster(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Backend(worker).BindRasterStateObject(BackendState(Read<const ClientRasterState*>(stream)));
}

void RunBindTextures(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto stage = static_cast<ShaderStage>(Read<std::int32_t>(stream));
    const auto count = Read<std::uint32_t>(stream);
    const auto* textures = ReadArray<GfxTextureBinding>(stream, count);
    Backend(worker).BindTextures(stage, static_cast<int>(count), textures);
}

void RunApplyPropertySheet(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* sheet = Read<ShaderPropertySheet*>(stream);
    if (sheet == nullptr)
        return;
    Backend(worker).ApplyPropertySheet(*sheet);
    sheet->Release();
}

void RunApplyPropertySheetShared(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* sheet = Read<ShaderPropertySheet*>(stream);
    if (sheet == nullptr)
        return;
    Backend(worker).ApplyPropertySheetShared(*sheet);
    sheet->Release();
}

void RunSetShaders(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    const std::uint8_t* values[kShaderStageCount] = {};
    if (const auto* read = ReadArray<GpuProgram*>(stream, kShaderStageCount))
        std::copy(read, read + kShaderStageCount, programs);
    if (const auto* read = ReadArray<const GpuProgramParameters*>(stream, kShaderStageCount))
        std::copy(read, read + kShaderStageCount, parameters);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const auto size = Read<std::uint32_t>(stream);
        values[stage] = ReadArray<std::uint8_t>(stream, size);
    }
    GfxDevice& backend = Backend(worker);
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&backend))
        threadable->BindShaderProgramsThreadable(programs, parameters, values);
    else
        backend.SetShadersMainThread(programs, parameters, nullptr);
    backend.ClearMatrixChangeFlags(~0u);
}

void RunUploadConstantBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto id = Read<std::uint32_t>(stream);
    const auto size = Read<std::uint32_t>(stream);
    const bool hasData = Read<bool>(stream);
    const void* data = hasData ? ReadArray<std::uint8_t>(stream, size) : nullptr;
    Backend(worker).UploadConstantBuffer(id, size, data);
}

void RunOpenDynamicBatch(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto channelMask = Read<std::uint32_t>(stream);
    const auto streamChannelMask = Read<std::uint32_t>(stream);
    const auto stride = Read<std::uint32_t>(stream);
    auto* declaration = Read<VertexDeclaration*>(stream);
    const auto vertexCapacity = Read<std::uint32_t>(stream);
    const auto indexCapacity = Read<std::uint32_t>(stream);
    const auto primitive = Read<GfxPrimitiveType>(stream);
    GfxDevice& backend = Backend(worker);
    backend.OpenDynamicBatch(channelMask, streamChannelMask, stride,
                             ResolveBackendDeclaration(backend, declaration), vertexCapacity,
                             indexCapacity, primitive);
}

void RunAppendToDynamicBatch(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto objectToWorld = Read<Matrix4x4f>(stream);
    VertexDataDescription vertexData = Read<VertexDataDescription>(stream);
    std::uint32_t values[5];
    for (std::uint32_t& value : values)
        value = Read<std::uint32_t>(stream);
    // Two blocks: the vertices are kept aside while the indices are read.
    const void* vertices = worker.ReadUploadData(stream, vertexData.dataSize, false);
    dynamic_array<std::uint8_t> vertexCopy(kMemGfxThread);
    if (vertices != nullptr && vertexData.dataSize != 0)
    {
        vertexCopy.Resize(vertexData.dataSize);
        std::memcpy(vertexCopy.data(), vertices, vertexData.dataSize);
    }
    static const std::uint16_t kNoIndices[1] = {};
    const auto* indices =
        static_cast<const std::uint16_t*>(worker.ReadUploadData(stream, values[2] * 2u, false));
    if (values[2] == 0)
        indices = kNoIndices; // an empty block reads as null; the caller gave a list
    if (indices == nullptr || vertexCopy.size() == 0)
        return;
    vertexData.data = vertexCopy.data();
    Backend(worker).AppendToDynamicBatch(objectToWorld, vertexData, values[0], values[1], indices,
                                         values[2], values[3], values[4]);
}

void RunReleaseShared(GfxDeviceWorker&, ThreadedStreamBuffer& stream)
{
    if (auto* shared = Read<ThreadSharedObject*>(stream))
        shared->Release();
}

void RunReleaseSharedTexture(GfxDeviceWorker&, ThreadedStreamBuffer& stream)
{
    if (auto* shared = Read<ThreadSharedObject*>(stream))
        shared->Release(kMemTexture);
}

void RunReleaseSharedTempJob(GfxDeviceWorker&, ThreadedStreamBuffer& stream)
{
    if (auto* shared = Read<ThreadSharedObject*>(stream))
        shared->Release(kMemTempJobAlloc);
}

// --- Surfaces -------------------------------------------------------------------------------

void RunCreateSurface(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream, bool color)
{
    auto* surface = Read<RenderSurfaceBase*>(stream);
    const auto format = Read<std::int32_t>(stream);
    if (surface == nullptr)
        return;
    CopyDescriptionToBackend(surface);
    RenderSurfaceBase* backend = BackendSurface(surface);
    const bool made = color ? Backend(worker).CreateColorSurfaceObject(backend, format)
                            : Backend(worker).CreateDepthSurfaceObject(backend, format);
    if (!made)
    {
        surface->flags |= kSurfaceNoBackendObject;
        if (backend != nullptr)
            backend->flags |= kSurfaceNoBackendObject;
    }
}

void RunCreateColorSurface(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunCreateSurface(worker, stream, true);
}
void RunCreateDepthSurface(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RunCreateSurface(worker, stream, false);
}

void RunAliasSurface(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* surface = Read<RenderSurfaceBase*>(stream);
    const auto previous = Read<TextureID>(stream);
    CopyDescriptionToBackend(surface);
    Backend(worker).AliasSurfaceObject(BackendSurface(surface), previous);
}

template <void (GfxDevice::*Method)(RenderSurfaceBase*)>
void RunOnSurface(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    (Backend(worker).*Method)(BackendSurface(Read<RenderSurfaceBase*>(stream)));
}

void RunSetSurfaceFlags(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* surface = Read<RenderSurfaceBase*>(stream);
    const auto flags = Read<std::uint32_t>(stream);
    Backend(worker).SetSurfaceFlags(BackendSurface(surface), flags);
}

template <void (GfxDevice::*Method)(RenderSurfaceBase*, RenderSurfaceBase*)>
void RunOnSurfacePair(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* source = Read<RenderSurfaceBase*>(stream);
    auto* destination = Read<RenderSurfaceBase*>(stream);
    (Backend(worker).*Method)(BackendSurface(source), BackendSurface(destination));
}

void RunBindRenderTargets(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    RenderTargetSetup setup = Read<RenderTargetSetup>(stream);
    GfxDevice& backend = Backend(worker);
    const std::uint32_t count =
        std::min<std::uint32_t>(setup.colorCount, kMaxSupportedRenderTargets);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        RenderSurfaceBase* translated = BackendSurface(setup.color[i]);
        setup.color[i] = translated != nullptr ? translated : backend.BackBufferColorSurface();
    }
    RenderSurfaceBase* depth = BackendSurface(setup.depth);
    setup.depth = depth != nullptr ? depth : backend.BackBufferDepthSurface();
    SetRenderTargetsChecked(backend, setup);
}

void RunInstallBackBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* color = Read<RenderSurfaceBase*>(stream);
    auto* depth = Read<RenderSurfaceBase*>(stream);
    Backend(worker).InstallBackBufferSurfaces(BackendSurface(color), BackendSurface(depth));
}

void RunCopySurfaceDescription(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* destination = Read<RenderSurfaceBase*>(stream);
    auto* source = Read<RenderSurfaceBase*>(stream);
    Backend(worker).CopySurfaceDescription(BackendSurface(destination), BackendSurface(source));
}

void RunAllocSurfaceRecord(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientRenderSurface*>(stream);
    const bool color = Read<bool>(stream);
    if (surface != nullptr)
        surface->backend = Backend(worker).AllocRenderSurfaceRecord(color);
}

void RunFreeSurfaceRecord(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* surface = Read<RenderSurfaceBase*>(stream);
    if (surface == nullptr)
        return;
    Backend(worker).FreeRenderSurfaceRecord(BackendSurface(surface));
    DeleteWithLabel(kMemGfxThread, AsClientSurface(surface));
}

void RunSurfaceDebugName(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* surface = Read<RenderSurfaceBase*>(stream);
    Backend(worker).SetSurfaceDebugName(BackendSurface(surface), GfxStream::ReadDebugName(stream));
}

// --- Textures -------------------------------------------------------------------------------

template <void (GfxDevice::*Method)(TextureID, const TextureUploadDesc&)>
void RunLoadTexture(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto texture = Read<TextureID>(stream);
    TextureUploadDesc upload = Read<TextureUploadDesc>(stream);
    upload.data = static_cast<const std::uint8_t*>(
        worker.ReadUploadData(stream, upload.dataSize, (upload.uploadFlags & 1u) != 0));
    (Backend(worker).*Method)(texture, upload);
    stream.PublishReadData();
    worker.FreeScratch();
}

void RunUploadTextureSubRect(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto texture = Read<TextureID>(stream);
    const auto mipLevel = Read<std::int32_t>(stream);
    const auto rect = Read<RectInt>(stream);
    TextureUploadDesc upload = Read<TextureUploadDesc>(stream);
    upload.data =
        static_cast<const std::uint8_t*>(worker.ReadUploadData(stream, upload.dataSize, false));
    Backend(worker).UploadTextureSubRect(texture, mipLevel, rect, upload);
    stream.PublishReadData();
    worker.FreeScratch();
}

void RunMakeSparseTexture(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto texture = Read<TextureID>(stream);
    const auto width = Read<std::int32_t>(stream);
    const auto height = Read<std::int32_t>(stream);
    const auto format = Read<std::int32_t>(stream);
    const auto mipCount = Read<std::int32_t>(stream);
    auto* reply = Read<SparseTextureTileSize*>(stream);
    const SparseTextureTileSize tile =
        Backend(worker).MakeSparseTexture(texture, width, height, format, mipCount);
    if (reply != nullptr)
        *reply = tile;
    stream.PublishReadData();
    worker.SignalCommandDone();
}

void RunUploadSparseTile(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto texture = Read<TextureID>(stream);
    const auto tileX = Read<std::int32_t>(stream);
    const auto tileY = Read<std::int32_t>(stream);
    const auto mipLevel = Read<std::int32_t>(stream);
    const auto size = Read<std::uint32_t>(stream);
    const auto rowPitch = Read<std::int32_t>(stream);
    const void* data = size != 0 ? worker.ReadUploadData(stream, size, false) : nullptr;
    Backend(worker).UploadSparseTextureTile(texture, tileX, tileY, mipLevel,
                                            static_cast<const std::uint8_t*>(data),
                                            static_cast<int>(size), rowPitch);
    stream.PublishReadData();
    worker.FreeScratch();
}

void RunDetachNativeTexture(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Backend(worker).DetachNativeTexture(Read<TextureID>(stream));
}

void RunTextureDebugName(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto texture = Read<TextureID>(stream);
    Backend(worker).SetTextureDebugName(texture, GfxStream::ReadDebugName(stream));
}

// --- Frames, presents, fences, context ------------------------------------------------------

void RunPresent(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const bool signal = Read<bool>(stream);
    const auto argument = Read<std::int32_t>(stream);
    Read<std::int32_t>(stream);
    if (argument == -1)
        Backend(worker).PresentBackBuffer();
    else
        Backend(worker).PresentBackBufferWithArg(argument);
    if (signal)
        worker.SignalPresentDone();
}

void RunFinishCommands(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    Backend(worker).FinishCommands();
    worker.SignalCommandDone();
}

void RunPlaceCpuFence(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    stream.PublishReadData();
    worker.CountPassedFence();
}

void RunQuit(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    worker.RequestQuit();
    worker.SignalCommandDone();
}

void RunTakeContextBack(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    Backend(worker).AcquireContextOwnership();
    SetRenderThreadId();
    worker.SignalCommandDone();
}

void RunGiveContextUp(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    Backend(worker).ReleaseContextOwnership();
    worker.SignalCommandDone();
}

void RunCaptureBackBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto left = Read<std::int32_t>(stream);
    const auto bottom = Read<std::int32_t>(stream);
    const auto width = Read<std::int32_t>(stream);
    const auto height = Read<std::int32_t>(stream);
    auto* rgba = Read<std::uint8_t*>(stream);
    auto* reply = Read<bool*>(stream);
    const bool captured = Backend(worker).CaptureBackBufferPixels(left, bottom, width, height, rgba);
    if (reply != nullptr)
        *reply = captured;
    stream.PublishReadData();
    worker.SignalCommandDone();
}

void RunReadPixels(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* image = Read<ImageView*>(stream);
    std::int32_t values[6];
    for (std::int32_t& value : values)
        value = Read<std::int32_t>(stream);
    auto* reply = Read<bool*>(stream);
    const bool read = image != nullptr &&
                      Backend(worker).ReadPixelsIntoImage(values[0], values[1], values[2],
                                                          values[3], values[4], values[5], *image);
    if (reply != nullptr)
        *reply = read;
    worker.SignalCommandDone();
}

void RunSwitchRenderContext(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto callback = Read<GfxContextSwitchCallback>(stream);
    auto* color = Read<RenderSurfaceBase*>(stream);
    auto* depth = Read<RenderSurfaceBase*>(stream);
    GfxDevice& backend = Backend(worker);
    backend.SwitchRenderContext(callback);
    if (color != nullptr)
        AsClientSurface(color)->backend = backend.BackBufferColorSurface();
    if (depth != nullptr)
        AsClientSurface(depth)->backend = backend.BackBufferDepthSurface();
    worker.SignalCommandDone();
}

void RunBeginFrameStats(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    Backend(worker).BeginFrameStats();
}

void RunEndFrameStats(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    Backend(worker).EndFrameStats();
}

void RunSyncFrameStats(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    worker.RefreshStatsFrom(Backend(worker).GetFrameStats());
}

void RunBuildGpuPrograms(GfxDeviceWorker& worker, ThreadedStreamBuffer&)
{
    worker.BuildQueuedGpuPrograms();
}

// --- Buffers and draws ----------------------------------------------------------------------

void RunMakeBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<ThreadedBuffer*>(stream);
    const bool hasData = Read<bool>(stream);
    const std::uint32_t size = buffer != nullptr ? buffer->GetDesc().size : 0;
    const void* data = hasData ? worker.ReadUploadData(stream, size, false) : nullptr;
    if (buffer != nullptr)
        buffer->backend = Backend(worker).MakeGfxBuffer(buffer->GetDesc(), data);
}

void RunDestroyBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<ThreadedBuffer*>(stream);
    if (buffer == nullptr)
        return;
    if (buffer->backend != nullptr)
        Backend(worker).DestroyGfxBuffer(buffer->backend);
    VELTA_FREE(kMemGfxThread, buffer->stagingData);
    DeleteWithLabel(kMemGfxThread, buffer);
}

void RunUpdateBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<GfxBuffer*>(stream);
    const auto offset = Read<std::uint32_t>(stream);
    const auto size = Read<std::uint32_t>(stream);
    const bool hasData = Read<bool>(stream);
    const void* data = hasData ? worker.ReadUploadData(stream, size, false) : nullptr;
    Backend(worker).UpdateGfxBuffer(BackendBuffer(buffer), data, offset, size);
}

void RunUnmapBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<GfxBuffer*>(stream);
    const auto offset = Read<std::uint64_t>(stream);
    const auto size = Read<std::uint64_t>(stream);
    const void* data = worker.ReadUploadData(stream, static_cast<std::uint32_t>(size), false);
    GfxBuffer* backend = BackendBuffer(buffer);
    const std::uint64_t bufferSize = backend != nullptr ? backend->GetDesc().size : 0;
    // Each term compared on its own, so that an overflowing sum is refused too.
    if (backend == nullptr || bufferSize < offset || bufferSize < size ||
        bufferSize < offset + size)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return;
    }
    GfxDevice& device = Backend(worker);
    void* target = device.BeginBufferWrite(backend, static_cast<std::uint32_t>(offset),
                                           static_cast<std::uint32_t>(size));
    if (target == nullptr)
        return;
    if (size != 0)
        std::memcpy(target, data, static_cast<std::size_t>(size));
    device.UnmapGfxBuffer(backend, static_cast<std::uint32_t>(offset),
                          static_cast<std::uint32_t>(size));
}

constexpr int kMaxVertexStreams = 8;

struct StreamTranslation
{
    GfxBuffer* buffers[kMaxVertexStreams] = {};
    int count = 0;
};

StreamTranslation ReadStreams(ThreadedStreamBuffer& stream, int count)
{
    StreamTranslation result;
    result.count = count < 0 ? 0 : (count > kMaxVertexStreams ? kMaxVertexStreams : count);
    if (const auto* proxies = ReadArray<GfxBuffer*>(stream, static_cast<std::uint32_t>(result.count)))
        for (int i = 0; i < result.count; ++i)
            result.buffers[i] = BackendBuffer(proxies[i]);
    return result;
}

void RunDrawBufferRanges(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* indexBuffer = Read<GfxBuffer*>(stream);
    const auto streamCount = Read<std::int32_t>(stream);
    const auto rangeCount = Read<std::uint32_t>(stream);
    auto* declaration = Read<VertexDeclaration*>(stream);
    const StreamTranslation streams = ReadStreams(stream, streamCount);
    const auto* strides = ReadArray<std::uint32_t>(stream, static_cast<std::uint32_t>(streams.count));
    const auto* ranges = ReadArray<DrawBufferRange>(stream, rangeCount);
    GfxDevice& backend = Backend(worker);
    backend.DrawBufferRanges(BackendBuffer(indexBuffer), streams.buffers, strides, streams.count,
                             ranges, static_cast<int>(rangeCount),
                             ResolveBackendDeclaration(backend, declaration));
}

void RunDrawIndirect(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* indexBuffer = Read<GfxBuffer*>(stream);
    const auto streamCount = Read<std::int32_t>(stream);
    auto* declaration = Read<VertexDeclaration*>(stream);
    const auto topology = static_cast<GfxPrimitiveType>(Read<std::int32_t>(stream));
    const auto arguments = Read<std::uint32_t>(stream);
    const auto offset = Read<std::uint32_t>(stream);
    const StreamTranslation streams = ReadStreams(stream, streamCount);
    const auto* strides = ReadArray<std::uint32_t>(stream, static_cast<std::uint32_t>(streams.count));
    GfxDevice& backend = Backend(worker);
    backend.DrawFromBuffersIndirect(BackendBuffer(indexBuffer), streams.buffers, strides,
                                    streams.count, ResolveBackendDeclaration(backend, declaration),
                                    topology, arguments, offset);
}

void RunDrawProceduralIndexed(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* indexBuffer = Read<GfxBuffer*>(stream);
    const auto topology = Read<GfxPrimitiveType>(stream);
    const auto count = Read<int>(stream);
    const auto instances = Read<int>(stream);
    Backend(worker).DrawProceduralIndexed(BackendBuffer(indexBuffer), topology, count, instances);
}

void RunDrawProceduralIndexedIndirect(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* indexBuffer = Read<GfxBuffer*>(stream);
    const auto topology = Read<GfxPrimitiveType>(stream);
    const auto arguments = Read<ComputeBufferID>(stream);
    const auto offset = Read<std::uint32_t>(stream);
    Backend(worker).DrawProceduralIndexedIndirect(BackendBuffer(indexBuffer), topology, arguments,
                                                  offset);
}

void RunBufferDebugName(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<GfxBuffer*>(stream);
    Backend(worker).SetBufferDebugName(BackendBuffer(buffer), GfxStream::ReadDebugName(stream));
}

void RunProgramDebugName(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = Read<GpuProgram*>(stream);
    Backend(worker).SetProgramDebugName(program, GfxStream::ReadDebugName(stream));
}

// --- Compute --------------------------------------------------------------------------------

void RunWriteComputeBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    const auto buffer = Read<ComputeBufferID>(stream);
    const auto size = static_cast<std::uint32_t>(Read<std::uint64_t>(stream));
    dynamic_array<std::uint8_t>& scratch = worker.Scratch();
    scratch.Resize(size);
    stream.ReadStreamingData(scratch.data(), size, 4, 4096);
    Backend(worker).WriteComputeBuffer(buffer, size != 0 ? scratch.data() : nullptr, size);
}

void RunReadComputeBuffer(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    GfxStream::PlainCommand<&GfxDevice::ReadComputeBuffer>::Execute(Backend(worker), stream);
    worker.SignalCommandDone();
}

void RunBuildComputeProgram(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* cell = Read<ClientComputeProgram*>(stream);
    const auto size = static_cast<std::uint32_t>(Read<std::uint64_t>(stream));
    dynamic_array<std::uint8_t>& scratch = worker.Scratch();
    scratch.Resize(size);
    stream.ReadStreamingData(scratch.data(), size, 4, 4096);
    if (cell != nullptr)
        cell->backend = Backend(worker).BuildComputeProgram(scratch.data(), size);
}

void RunDropComputeProgram(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* cell = Read<ClientComputeProgram*>(stream);
    if (cell == nullptr)
        return;
    Backend(worker).DropComputeProgram(cell->backend);
    DeleteWithLabel(kMemGfxThread, cell);
}

void RunBindComputeProgram(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Backend(worker).BindComputeProgram(BackendProgram(Read<ComputeProgram*>(stream)));
}

void RunDispatchCompute(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = Read<ComputeProgram*>(stream);
    const auto x = Read<int>(stream);
    const auto y = Read<int>(stream);
    const auto z = Read<int>(stream);
    Backend(worker).DispatchCompute(BackendProgram(program), x, y, z);
}

void RunDispatchComputeIndirect(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = Read<ComputeProgram*>(stream);
    const auto arguments = Read<ComputeBufferID>(stream);
    const auto offset = Read<std::uint32_t>(stream);
    Backend(worker).DispatchComputeIndirect(BackendProgram(program), arguments, offset);
}

// --- The table ------------------------------------------------------------------------------

std::array<GfxWorkerCommand, kGfxCommandCount>& Table()
{
    static std::array<GfxWorkerCommand, kGfxCommandCount> table = [] {
        std::array<GfxWorkerCommand, kGfxCommandCount> t{};
        auto set = [&t](GfxCommand id, void (*run)(GfxDeviceWorker&, ThreadedStreamBuffer&),
                        bool publishes = false) { t[id - kGfxCmdFirst] = {run, publishes}; };
        set(kGfxCmdResetCachedState, &RunPlain<&GfxDevice::ResetCachedState>);
        set(kGfxCmdSetFrameQueueDepth, &RunPlain<&GfxDevice::SetFrameQueueDepth>);
        set(kGfxCmdClearTarget, &RunClearTarget, true);
        set(kGfxCmdSetInvertedFrontFace, &RunPlain<&GfxDevice::SetInvertedFrontFace>);
        set(kGfxCmdOverrideCullMode, &RunPlain<&GfxDevice::OverrideCullMode>);
        set(kGfxCmdSetProjectionFlip, &RunPlain<&GfxDevice::SetProjectionFlip>);
        set(kGfxCmdIssueBlendBarrier, &RunPlain<&GfxDevice::IssueBlendBarrier>);
        set(kGfxCmdMakeBlendStateObject, &RunMakeBlend, true);
        set(kGfxCmdMakeDepthStateObject, &RunMakeDepth, true);
        set(kGfxCmdMakeStencilStateObject, &RunMakeStencil, true);
        set(kGfxCmdMakeRasterStateObject, &RunMakeRaster, true);
        set(kGfxCmdBindBlendStateObject, &RunBindBlend);
        set(kGfxCmdBindDepthStateObject, &RunBindDepth);
        set(kGfxCmdBindStencilStateObject, &RunBindStencil);
        set(kGfxCmdBindRasterStateObject, &RunBindRaster);
        set(kGfxCmdSetLinearToSrgbWrite, &RunPlain<&GfxDevice::SetLinearToSrgbWrite>);
        set(kGfxCmdStoreWorldMatrix, &RunPlain<&GfxDevice::StoreWorldMatrix>);
        set(kGfxCmdStoreViewMatrix, &RunPlain<&GfxDevice::StoreViewMatrix>);
        set(kGfxCmdStoreProjectionMatrix, &RunPlain<&GfxDevice::StoreProjectionMatrix>);
        set(kGfxCmdUpdateDerivedMatrices, &RunPlain<&GfxDevice::UpdateDerivedMatrices>);
        set(kGfxCmdSetMirroredWinding, &RunPlain<&GfxDevice::SetMirroredWinding>);
        set(kGfxCmdSetViewportRect, &RunPlain<&GfxDevice::SetViewportRect>);
        set(kGfxCmdSetScissorRectOn, &RunPlain<&GfxDevice::SetScissorRectOn>);
        set(kGfxCmdSetScissorOff, &RunPlain<&GfxDevice::SetScissorOff>);
        set(kGfxCmdBindTextures, &RunBindTextures);
        set(kGfxCmdApplySamplerSettings, &RunPlain<&GfxDevice::ApplySamplerSettings>, true);
        set(kGfxCmdApplyPropertySheet, &RunApplyPropertySheet);
        set(kGfxCmdApplyPropertySheetShared, &RunApplyPropertySheetShared);
        set(kGfxCmdSetShadersMainThread, &RunSetShaders);
        set(kGfxCmdReleaseSubProgram, &RunPlain<&GfxDevice::ReleaseSubProgram>);
        set(kGfxCmdUploadConstantBuffer, &RunUploadConstantBuffer, true);
        set(kGfxCmdOpenDynamicBatch, &RunOpenDynamicBatch);
        set(kGfxCmdAppendToDynamicBatch, &RunAppendToDynamicBatch, true);
        set(kGfxCmdCloseDynamicBatch, &RunPlain<&GfxDevice::CloseDynamicBatch>, true);
        set(kGfxCmdCountSetPassCall, &RunPlain<&GfxDevice::CountSetPassCall>);
        set(kGfxCmdReleaseSharedData, &RunReleaseShared);
        set(kGfxCmdReleaseSharedTextureData, &RunReleaseSharedTexture);
        set(kGfxCmdReleaseSharedTempJobData, &RunReleaseSharedTempJob);
        set(kGfxCmdCreateColorSurfaceObject, &RunCreateColorSurface, true);
        set(kGfxCmdCreateDepthSurfaceObject, &RunCreateDepthSurface, true);
        set(kGfxCmdAliasSurfaceObject, &RunAliasSurface, true);
        set(kGfxCmdDestroySurfaceObject, &RunOnSurface<&GfxDevice::DestroySurfaceObject>, true);
        set(kGfxCmdDiscardSurfaceContents, &RunOnSurface<&GfxDevice::DiscardSurfaceContents>, true);
        set(kGfxCmdBindRenderTargets, &RunBindRenderTargets, true);
        set(kGfxCmdResolveColorSurfaceInto,
            &RunOnSurfacePair<&GfxDevice::ResolveColorSurfaceInto>, true);
        set(kGfxCmdResolveDepthSurfaceInto,
            &RunOnSurfacePair<&GfxDevice::ResolveDepthSurfaceInto>, true);
        set(kGfxCmdInstallBackBufferSurfaces, &RunInstallBackBuffer);
        set(kGfxCmdSetSurfaceFlags, &RunSetSurfaceFlags, true);
        set(kGfxCmdGenerateSurfaceMips, &RunOnSurface<&GfxDevice::GenerateSurfaceMips>, true);
        set(kGfxCmdAttachNativeTexture, &RunPlain<&GfxDevice::AttachNativeTexture>, true);
        set(kGfxCmdDetachNativeTexture, &RunDetachNativeTexture, true);
        set(kGfxCmdLoadTexture2DLevels, &RunLoadTexture<&GfxDevice::LoadTexture2DLevels>, true);
        set(kGfxCmdUploadTextureSubRect, &RunUploadTextureSubRect, true);
        set(kGfxCmdLoadTextureCubeFaces, &RunLoadTexture<&GfxDevice::LoadTextureCubeFaces>, true);
        set(kGfxCmdLoadTexture3DLevels, &RunLoadTexture<&GfxDevice::LoadTexture3DLevels>, true);
        set(kGfxCmdLoadTexture2DArrayLevels,
            &RunLoadTexture<&GfxDevice::LoadTexture2DArrayLevels>, true);
        set(kGfxCmdLoadTextureCubeArrayLevels,
            &RunLoadTexture<&GfxDevice::LoadTextureCubeArrayLevels>, true);
        set(kGfxCmdDropTexture, &RunPlain<&GfxDevice::DropTexture>, true);
        set(kGfxCmdMakeSparseTexture, &RunMakeSparseTexture);
        set(kGfxCmdUploadSparseTextureTile, &RunUploadSparseTile, true);
        set(kGfxCmdCopyTextureWhole, &RunPlain<&GfxDevice::CopyTextureWhole>, true);
        set(kGfxCmdCopyTextureElement, &RunPlain<&GfxDevice::CopyTextureElement>, true);
        set(kGfxCmdCopyTextureRegion, &RunPlain<&GfxDevice::CopyTextureRegion>, true);
        set(kGfxCmdOpenFrame, &RunPlain<&GfxDevice::OpenFrame>);
        set(kGfxCmdCloseFrame, &RunPlain<&GfxDevice::CloseFrame>);
        set(kGfxCmdPresentBackBuffer, &RunPresent, true);
        set(kGfxCmdFlushCommands, &RunPlain<&GfxDevice::FlushCommands>, true);
        set(kGfxCmdFinishCommands, &RunFinishCommands);
        set(kGfxCmdPlaceCpuFence, &RunPlaceCpuFence);
        set(kGfxCmdImmediateAddVertex, &RunPlain<&GfxDevice::ImmediateAddVertex>, true);
        set(kGfxCmdImmediateSetNormal, &RunPlain<&GfxDevice::ImmediateSetNormal>, true);
        set(kGfxCmdImmediateSetColor, &RunPlain<&GfxDevice::ImmediateSetColor>, true);
        set(kGfxCmdImmediateSetTexCoordAllUnits,
            &RunPlain<&GfxDevice::ImmediateSetTexCoordAllUnits>, true);
        set(kGfxCmdImmediateSetTexCoord, &RunPlain<&GfxDevice::ImmediateSetTexCoord>, true);
        set(kGfxCmdImmediateBeginPrimitive, &RunPlain<&GfxDevice::ImmediateBeginPrimitive>);
        set(kGfxCmdImmediateEndAndDraw, &RunPlain<&GfxDevice::ImmediateEndAndDraw>, true);
        set(kGfxCmdCaptureBackBufferPixels, &RunCaptureBackBuffer);
        set(kGfxCmdReadPixelsIntoImage, &RunReadPixels);
        set(kGfxCmdCopyTargetToTexture, &RunPlain<&GfxDevice::CopyTargetToTexture>, true);
        set(kGfxCmdSwitchRenderContext, &RunSwitchRenderContext);
        set(kGfxCmdResetFrameStats, &RunPlain<&GfxDevice::ResetFrameStats>);
        set(kGfxCmdBeginFrameStats, &RunBeginFrameStats);
        set(kGfxCmdEndFrameStats, &RunEndFrameStats);
        set(kGfxCmdSaveFrameStats, &RunPlain<&GfxDevice::SaveFrameStats>);
        set(kGfxCmdRestoreFrameStats, &RunPlain<&GfxDevice::RestoreFrameStats>);
        set(kGfxCmdSyncFrameStats, &RunSyncFrameStats);
        set(kGfxCmdSetGlobalDepthOffset, &RunPlain<&GfxDevice::SetGlobalDepthOffset>, true);
        set(kGfxCmdSetWireframeFill, &RunPlain<&GfxDevice::SetWireframeFill>);
        set(kGfxCmdQuit, &RunQuit);
        set(kGfxCmdMakeGfxBuffer, &RunMakeBuffer);
        set(kGfxCmdDestroyGfxBuffer, &RunDestroyBuffer);
        set(kGfxCmdUpdateGfxBuffer, &RunUpdateBuffer);
        set(kGfxCmdUnmapGfxBuffer, &RunUnmapBuffer);
        set(kGfxCmdDrawBufferRanges, &RunDrawBufferRanges, true);
        set(kGfxCmdDrawFromBuffersIndirect, &RunDrawIndirect, true);
        set(kGfxCmdAdvanceDynamicVBO, &RunPlain<&GfxDevice::AdvanceDynamicVBO>, true);
        set(kGfxCmdAllocRenderSurfaceRecord, &RunAllocSurfaceRecord, true);
        set(kGfxCmdCopySurfaceDescription, &RunCopySurfaceDescription, true);
        set(kGfxCmdFreeRenderSurfaceRecord, &RunFreeSurfaceRecord, true);
        set(kGfxCmdReleaseContextOwnership, &RunTakeContextBack);
        set(kGfxCmdAcquireContextOwnership, &RunGiveContextUp);
        set(kGfxCmdRunNativePluginEvent, &RunPlain<&GfxDevice::RunNativePluginEvent>);
        set(kGfxCmdRunNativePluginEventWithData,
            &RunPlain<&GfxDevice::RunNativePluginEventWithData>);
        set(kGfxCmdWriteComputeBuffer, &RunWriteComputeBuffer);
        set(kGfxCmdReadComputeBuffer, &RunReadComputeBuffer, true);
        set(kGfxCmdSetComputeBufferCounter, &RunPlain<&GfxDevice::SetComputeBufferCounter>);
        set(kGfxCmdCopyComputeBufferCounter, &RunPlain<&GfxDevice::CopyComputeBufferCounter>);
        set(kGfxCmdBindRandomWriteTexture, &RunPlain<&GfxDevice::BindRandomWriteTexture>);
        set(kGfxCmdBindRandomWriteBuffer, &RunPlain<&GfxDevice::BindRandomWriteBuffer>);
        set(kGfxCmdClearRandomWriteTargets, &RunPlain<&GfxDevice::ClearRandomWriteTargets>);
        set(kGfxCmdBuildComputeProgram, &RunBuildComputeProgram);
        set(kGfxCmdDropComputeProgram, &RunDropComputeProgram);
        set(kGfxCmdMakeComputeBuffer, &RunPlain<&GfxDevice::MakeComputeBuffer>);
        set(kGfxCmdDropComputeBuffer, &RunPlain<&GfxDevice::DropComputeBuffer>);
        set(kGfxCmdBindComputeProgram, &RunBindComputeProgram);
        set(kGfxCmdDispatchCompute, &RunDispatchCompute);
        set(kGfxCmdDispatchComputeIndirect, &RunDispatchComputeIndirect);
        set(kGfxCmdDrawProcedural, &RunPlain<&GfxDevice::DrawProcedural>);
        set(kGfxCmdDrawProceduralIndirect, &RunPlain<&GfxDevice::DrawProceduralIndirect>);
        set(kGfxCmdDrawProceduralIndexed, &RunDrawProceduralIndexed);
        set(kGfxCmdDrawProceduralIndexedIndirect, &RunDrawProceduralIndexedIndirect);
        set(kGfxCmdReleaseGpuProgram, &RunPlain<&GfxDevice::ReleaseGpuProgram>);
        set(kGfxCmdSetActiveStereoEye, &RunPlain<&GfxDevice::SetActiveStereoEye>);
        set(kGfxCmdClearStereoEyeSelection, &RunPlain<&GfxDevice::ClearStereoEyeSelection>);
        set(kGfxCmdSetSinglePassStereoMode, &RunPlain<&GfxDevice::SetSinglePassStereoMode>);
        set(kGfxCmdBuildGpuProgram, &RunBuildGpuPrograms);
        set(kGfxCmdSetTextureDebugName, &RunTextureDebugName);
        set(kGfxCmdSetSurfaceDebugName, &RunSurfaceDebugName);
        set(kGfxCmdSetBufferDebugName, &RunBufferDebugName);
        set(kGfxCmdSetProgramDebugName, &RunProgramDebugName);
        set(kGfxCmdSetTargetDisplay, &RunPlain<&GfxDevice::SetTargetDisplay>);
        set(kGfxCmdNotifyVrDevice, &RunPlain<&GfxDevice::NotifyVrDevice>);
        set(kGfxCmdUpdateAsyncTextureUpload, &RunPlain<&GfxDevice::UpdateAsyncTextureUpload>, true);
        AddComputeWorkerCommands(t.data());
        return t;
    }();
    return table;
}
} // namespace

const GfxWorkerCommand& GfxWorkerCommandFor(std::uint32_t id)
{
    return Table()[id - kGfxCmdFirst];
}

void SetGfxWorkerCommand(std::uint32_t id, GfxWorkerCommand command)
{
    if (IsGfxCommandInRange(id))
        Table()[id - kGfxCmdFirst] = command;
}
