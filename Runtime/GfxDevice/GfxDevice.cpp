#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/AsyncTextureUploadRequest.h"
#include "Runtime/GfxDevice/DynamicBatchState.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/VR/IVRDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
struct ScratchBufferPattern
{
    std::uint32_t elementSize;
    std::uint32_t words[7];
};

// Default vertex streams for channels a mesh lacks: white colours, packed normals, tangents.
constexpr ScratchBufferPattern kScratchBufferPatterns[3] = {
    {8, {0xFFFFFFFFu, 0x00000000u}},
    {8, {0x00FF0000u, 0x000000FFu}},
    {28,
     {0x00000000u, 0x00000000u, 0xBF800000u, 0x3F800000u, 0x00000000u, 0x00000000u, 0xBF800000u}},
};

std::uint32_t NextPowerOfTwo(std::uint32_t value)
{
    std::uint32_t result = 1;
    while (result < value && result < (1u << 31))
        result <<= 1;
    return result;
}
} // namespace

GfxDevice::GfxDevice(MemLabelIdentifier label)
    : m_MemLabel(label), m_DeferredJobFences(label), m_ProgramValueScratch(label)
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_FrameStats = new GfxDeviceStats();
    m_SavedFrameStats = new GfxDeviceStats();
    m_GeometryJobs = new GeometryJobTasks(label);
    m_DynamicBatch = new DynamicBatchState();
    InitDefaultState();
}

void GfxDevice::InitDefaultState()
{
    m_CurrentCubeFace = -1;
    m_CurrentMipLevel = 0;
    m_StereoEye = 0;
    m_CullOverride = -1;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_ImmediateMode = new ImmediateModeRecorder(*this, m_MemLabel);
    m_LiveBuffers = new ListElement();
    m_LiveBuffers->MakeEmptyListHead();
}

GfxDevice::~GfxDevice()
{
    // Derived destructors have released what needs their own slots; only the base's own
    // state is left here.
    ReleaseOwnedState();
}

void GfxDevice::ReleaseOwnedState()
{
    m_GeometryJobs->WaitAll(*this);
    DestroyDynamicVBO();
    while (m_LiveBuffers->GetNext() != m_LiveBuffers)
        m_LiveBuffers->GetNext()->RemoveFromList();
    delete m_LiveBuffers;
    m_LiveBuffers = nullptr;
    delete m_ImmediateMode;
    m_ImmediateMode = nullptr;
    delete m_DynamicBatch;
    delete m_GeometryJobs;
    delete m_SavedFrameStats;
    delete m_FrameStats;
}

void GfxDevice::ReleaseImmediateAndScratchBuffers()
{
    delete m_ImmediateMode;
    m_ImmediateMode = nullptr;
    for (int kind = 0; kind < 3; ++kind)
    {
        if (m_BuiltinScratchBuffers[kind] != nullptr)
            DestroyGfxBuffer(m_BuiltinScratchBuffers[kind]);
        m_BuiltinScratchBuffers[kind] = nullptr;
        m_BuiltinScratchCounts[kind] = 0;
    }
}

void GfxDevice::ResetCachedState()
{
    m_InvertedFrontFace = false;
    m_CullOverride = -1;
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->ResetCurrentVertex();
}

void GfxDevice::PrepareForNativePlugin()
{
    ResetCachedState();
}

void GfxDevice::ResumeAfterNativePlugin()
{
    ResetCachedState();
}

int GfxDevice::GetContextApiLevel() const
{
    return 0;
}

void GfxDevice::SelectCapsTier(int tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetFrameQueueDepth(int depth)
{
    m_FrameQueueDepth = depth;
}

void GfxDevice::IssueBlendBarrier() {}

int GfxDevice::GetRenderJobWorkerCount() const
{
    if (!GetGlobalShaderState().renderJobsEnabled)
        return 1;
    const int workers = JobQueueThreadCount();
    return workers > 0 ? workers : 1;
}

int GfxDevice::GetRenderJobBatchSize() const
{
    return 128;
}

void GfxDevice::SetStencilRefExtraBits(std::uint32_t bits)
{
    m_StencilRefExtraBits = bits;
}

void GfxDevice::SetWorldMatrixAndKind(const Matrix4x4f& matrix, int matrixKind)
{
    StoreWorldMatrix(matrix);
    SetMirroredWinding(((matrixKind >> 2) & 1) != 0);
}

void GfxDevice::ApplyPropertySheetShared(const ShaderPropertySheet& sheet)
{
    ApplyPropertySheet(sheet);
}

GpuProgram* GfxDevice::BuildGpuProgram(GpuProgramType type, const GpuProgramSource& source)
{
    return CreateGpuProgramForType(type, source);
}

void GfxDevice::ReleaseGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::UploadConstantBuffer(std::uint32_t, std::uint32_t, const void*) {}

VertexDeclaration* GfxDevice::LookupVertexDeclaration(const VertexChannelsInfo&)
{
    return nullptr;
}

void GfxDevice::DrawBufferRanges(GfxBuffer*, GfxBuffer* const*, const std::uint32_t*, int,
                                 const DrawBufferRange*, int, VertexDeclaration*)
{
}

void GfxDevice::DrawFromBuffersIndirect(GfxBuffer*, GfxBuffer* const*, const std::uint32_t*, int,
                                        VertexDeclaration*, GfxPrimitiveType, ComputeBufferID,
                                        std::uint32_t)
{
}

void GfxDevice::ReleaseSharedData(ThreadSharedObject* shared)
{
    if (shared != nullptr)
        shared->Release();
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* shared)
{
    if (shared != nullptr)
        shared->Release(kMemTexture);
}

void GfxDevice::ReleaseSharedTempJobData(ThreadSharedObject* shared)
{
    if (shared != nullptr)
        shared->Release(kMemTempJobAlloc);
}

GPUSkinPoseBuffer* GfxDevice::MakeSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::DropSkinPoseBuffer(GPUSkinPoseBuffer*) {}

void GfxDevice::FillSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int) {}

void GfxDevice::GpuSkinMesh(const GpuSkinJob&) {}

void GfxDevice::LoadTexture2DArrayLevels(TextureID, const TextureUploadDesc&) {}

void GfxDevice::LoadTextureCubeArrayLevels(TextureID, const TextureUploadDesc&) {}

void GfxDevice::GenerateSurfaceMips(RenderSurfaceBase*) {}

void GfxDevice::CopyTextureWhole(TextureID, TextureID) {}

void GfxDevice::CopyTextureElement(TextureID, int, int, TextureID, int, int) {}

void GfxDevice::CopyTextureRegion(TextureID, int, int, const RectInt&, TextureID, int, int, int,
                                  int)
{
}

SparseTextureTileSize GfxDevice::MakeSparseTexture(TextureID, int, int, int, int)
{
    return SparseTextureTileSize{1, 1};
}

void GfxDevice::UploadSparseTextureTile(TextureID, int, int, int, const std::uint8_t*, int, int) {}

void GfxDevice::FlushVertexDeclarationCache() {}

void GfxDevice::PresentBackBufferWithArg(int)
{
    PresentBackBuffer();
}

bool GfxDevice::TryRecoverDevice()
{
    return true;
}

void GfxDevice::RecreateDynamicBuffers() {}

void GfxDevice::FlushCommands() {}

std::uint32_t GfxDevice::PlaceCpuFence()
{
    return 0;
}

std::uint32_t GfxDevice::NextCpuFenceValue() const
{
    return 0;
}

void GfxDevice::WaitForCpuFence(std::uint32_t) {}

void GfxDevice::AcquireContextOwnership() {}

void GfxDevice::ReleaseContextOwnership() {}

void GfxDevice::FinishDrawCall() {}

void GfxDevice::SwitchRenderContext(GfxContextSwitchCallback) {}

void GfxDevice::SetGlobalDepthOffset(float depthBias, float slopeDepthBias)
{
    m_GlobalDepthBias = depthBias;
    m_GlobalSlopeDepthBias = slopeDepthBias;
}

void GfxDevice::GetGlobalDepthOffset(float& depthBias, float& slopeDepthBias) const
{
    depthBias = m_GlobalDepthBias;
    slopeDepthBias = m_GlobalSlopeDepthBias;
}

void GfxDevice::SetTextureDebugName(TextureID, const char*) {}

void GfxDevice::SetSurfaceDebugName(RenderSurfaceBase*, const char*) {}

void GfxDevice::SetBufferDebugName(GfxBuffer*, const char*) {}

void GfxDevice::SetProgramDebugName(GpuProgram*, const char*) {}

void GfxDevice::DrawSectionHook(int) {}

void GfxDevice::DebugHook168() {}

void GfxDevice::FlushCommandQueue() {}

int GfxDevice::GetDefaultRenderTextureFormat() const
{
    return 0;
}

int GfxDevice::GetDefaultHdrRenderTextureFormat() const
{
    return 2;
}

void* GfxDevice::NativeDeviceHandle() const
{
    return nullptr;
}

void* GfxDevice::NativeTextureHandle(TextureID) const
{
    return nullptr;
}

void* GfxDevice::NativeVertexBufferHandle(GfxBuffer*) const
{
    return nullptr;
}

void* GfxDevice::NativeIndexBufferHandle(GfxBuffer*) const
{
    return nullptr;
}

void* GfxDevice::NativeComputeBufferHandle(ComputeBufferID) const
{
    return nullptr;
}

GfxBuffer* GfxDevice::UnwrapBuffer(GfxBuffer* buffer) const
{
    return buffer;
}

void GfxDevice::RunNativePluginEvent(int eventId)
{
    // A copy: a plug-in's event may register further plug-ins.
    for (NativePluginRenderEvent callback : NativePlugins::RenderEventCallbacks())
    {
        PrepareForNativePlugin();
        callback(eventId);
        ResumeAfterNativePlugin();
    }
}

void GfxDevice::RunNativePluginEventWithData(GfxNativePluginCallback callback, void* userData)
{
    PrepareForNativePlugin();
    if (callback != nullptr)
        callback(userData);
    ResumeAfterNativePlugin();
}

void GfxDevice::WriteComputeBuffer(ComputeBufferID, const void*, std::uint32_t) {}

void GfxDevice::ReadComputeBuffer(ComputeBufferID, void*, std::uint32_t) {}

void GfxDevice::SetComputeBufferCounter(ComputeBufferID, std::uint32_t) {}

void GfxDevice::CopyComputeBufferCounter(ComputeBufferID, ComputeBufferID, std::uint32_t) {}

void GfxDevice::BindRandomWriteTexture(int, TextureID, TextureDimension, int) {}

void GfxDevice::BindRandomWriteBuffer(int, ComputeBufferID) {}

void GfxDevice::ClearRandomWriteTargets() {}

bool GfxDevice::HasRandomWriteTargets() const
{
    return false;
}

ComputeProgram* GfxDevice::BuildComputeProgram(const std::uint8_t*, std::size_t)
{
    return nullptr;
}

void GfxDevice::DropComputeProgram(ComputeProgram*) {}

void GfxDevice::ResolveComputeProgramResources(ComputeProgram*, ComputeResourceBindings&) {}

void GfxDevice::MakeComputeConstantBuffers(unsigned, const std::uint32_t*, GfxBuffer**) {}

void GfxDevice::DropComputeConstantBuffers(unsigned, GfxBuffer**) {}

void GfxDevice::MakeComputeBuffer(ComputeBufferID, std::uint32_t, std::uint32_t, std::uint32_t) {}

void GfxDevice::DropComputeBuffer(ComputeBufferID) {}

void GfxDevice::SetComputeUniform(ComputeProgram*, int, std::uint32_t, const void*) {}

void GfxDevice::FillComputeConstantBuffers(ComputeProgram*, unsigned, GfxBuffer* const*,
                                           const void* const*, const std::uint32_t*,
                                           const std::int32_t*)
{
}

void GfxDevice::BindComputeResources(ComputeProgram*, const ComputeResourceBindings&) {}

void GfxDevice::BindComputeProgram(ComputeProgram*) {}

void GfxDevice::DispatchCompute(ComputeProgram*, int, int, int) {}

void GfxDevice::DispatchComputeIndirect(ComputeProgram*, ComputeBufferID, std::uint32_t) {}

void GfxDevice::DrawProcedural(GfxPrimitiveType, int, int) {}

void GfxDevice::DrawProceduralIndirect(GfxPrimitiveType, ComputeBufferID, std::uint32_t) {}

void GfxDevice::DrawProceduralIndexed(GfxBuffer*, GfxPrimitiveType, int, int) {}

void GfxDevice::DrawProceduralIndexedIndirect(GfxBuffer*, GfxPrimitiveType, ComputeBufferID,
                                              std::uint32_t)
{
}

void GfxDevice::SetActiveStereoEye(int) {}

void GfxDevice::ClearStereoEyeSelection() {}

void GfxDevice::SetSinglePassStereoMode(int) {}

void GfxDevice::NotifyVrDevice(int event, void* data)
{
    if (IVRDevice* device = GetIVRDeviceInterface())
        device->OnGfxDeviceEvent(event, data);
}

bool GfxDevice::QueryFeatureFlag213() const
{
    return true;
}

void* GfxDevice::GetRecordingObject() const
{
    return nullptr;
}

int GfxDevice::QueryZero215() const
{
    return 0;
}

int GfxDevice::SetTargetDisplay(int)
{
    return 0;
}

void GfxDevice::ScheduleAsyncTextureUpload(const AsyncTextureUploadRequest& request)
{
    GetAsyncUploadManager().ProcessUploads(*this, request.timeSliceMs, request.bufferSizeMB,
                                           request.stopTextureId);
}

void GfxDevice::UpdateAsyncTextureUpload(std::uint32_t uploadId, void* entry,
                                         std::uint32_t version, int timeSliceMs)
{
    // The last argument is the staging buffer size in megabytes; each step may upload for 2 ms.
    const int bufferMB = timeSliceMs;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    const AsyncUploadCommand* command = static_cast<const AsyncUploadCommand*>(entry);
    while (!AsyncUploadManager::IsCommandComplete(command, version))
    {
        manager.ProcessUploads(*this, 2, bufferMB, uploadId);
        manager.WaitForOldestRead();
    }
}

const void* GfxDevice::GetPendingUploadObject() const
{
    return nullptr;
}

bool GfxDevice::WorkerReadyForFrame() const
{
    return true;
}

RenderSurfaceBase* GfxDevice::MakeSurfaceWrapper()
{
    return nullptr;
}

void GfxDevice::WrapBackendSurface(RenderSurfaceBase** wrapperCell, RenderSurfaceBase* backend, int)
{
    if (wrapperCell != nullptr)
        *wrapperCell = backend;
}

void GfxDevice::ReleaseSurfaceWrapper(RenderSurfaceBase** wrapperCell)
{
    if (wrapperCell != nullptr)
        *wrapperCell = nullptr;
}

void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    buffer->InsertAfter(*m_LiveBuffers);
}

void GfxDevice::UnregisterBuffer(GfxBuffer* buffer)
{
    buffer->RemoveFromList();
}

int GfxDevice::CountLiveBuffers() const
{
    int count = 0;
    for (const ListElement* e = m_LiveBuffers->GetNext(); e != m_LiveBuffers; e = e->GetNext())
        ++count;
    return count;
}

GfxBuffer* GfxDevice::GetBuiltinScratchBuffer(int kind, int count, std::uint32_t& elementSize)
{
    elementSize = 0;
    if (kind < 0 || kind > 2)
        return nullptr;
    const ScratchBufferPattern& pattern = kScratchBufferPatterns[kind];
    elementSize = pattern.elementSize;
    const std::uint32_t wanted = count < 2 ? 1u : static_cast<std::uint32_t>(count);
    GfxBuffer*& buffer = m_BuiltinScratchBuffers[kind];
    if (buffer != nullptr && m_BuiltinScratchCounts[kind] >= wanted)
        return buffer;
    if (buffer != nullptr)
        DestroyGfxBuffer(buffer);
    buffer = nullptr;
    m_BuiltinScratchCounts[kind] = 0;

    const std::uint32_t elements = NextPowerOfTwo(wanted);
    const std::size_t bytes = static_cast<std::size_t>(elements) * pattern.elementSize;
    dynamic_array<std::uint8_t> contents(kMemTempAlloc);
    contents.Resize(bytes);
    for (std::uint32_t i = 0; i < elements; ++i)
        std::memcpy(contents.data() + static_cast<std::size_t>(i) * pattern.elementSize,
                    pattern.words, pattern.elementSize);
    GfxBufferDesc desc;
    desc.size = static_cast<std::uint32_t>(bytes);
    desc.stride = pattern.elementSize;
    desc.target = kGfxBufferTargetVertex;
    desc.mode = kGfxBufferModeImmutable;
    buffer = MakeGfxBuffer(desc, contents.data());
    if (buffer != nullptr)
        m_BuiltinScratchCounts[kind] = elements;
    return buffer;
}

GfxDevice::DefaultVertexBuffer GfxDevice::GetDefaultVertexBuffer(int kind,
                                                                 std::uint32_t vertexCount)
{
    DefaultVertexBuffer result;
    const int count = int(std::min<std::uint32_t>(vertexCount, 1u << 30));
    result.buffer = GetBuiltinScratchBuffer(kind, count, result.stride);
    if (result.buffer == nullptr)
        result.stride = 0;
    return result;
}

void GfxDevice::SetStereoEyeIndex(int eye)
{
    m_StereoEye = eye;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecStereoEyeIndex).x =
        eye == 1 ? 1.0f : 0.0f;
}

void GfxDevice::SetActiveTargetIndices(int mipLevel, int cubeFace, int depthSlice)
{
    m_CurrentMipLevel = mipLevel;
    m_CurrentCubeFace = cubeFace;
    m_CurrentDepthSlice = depthSlice;
}

void GfxDevice::CallResetShaders(std::uint32_t flags)
{
    if ((flags & 2u) != 0)
        ErrorString("Cannot reload shaders on this platform");
}

void GfxThreadableDevice::ThreadableHook230(bool) {}
