#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandRing.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRecording.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"

#include <algorithm>
#include <cstdio>

namespace
{
void SetTransformIdentity(Matrix4x4f& world, Matrix4x4f& projection)
{
    world.SetIdentity();
    projection.SetIdentity();
}

ClientRenderSurface* NewBackBufferRecord(bool color)
{
    auto* record = NewWithLabel<ClientRenderSurface>(kMemNewDelete, 16);
    std::memset(record, 0, sizeof *record);
    record->samples = 1;
    record->dimension = kTexDim2D;
    record->colorSurface = color ? 1 : 0;
    record->backBuffer = 1;
    return record;
}
} // namespace

GfxDeviceClient::GfxDeviceClient(MemLabelIdentifier label, bool threaded, std::uint32_t flags,
                                 std::uint32_t ringSize)
    : GfxDevice(label), m_CreationFlags(flags), m_Threaded(threaded), m_Serializing(threaded)
{
    m_Streams[0] = NewWithLabel<GfxCommandRing>(kMemGfxThread, 64);
    if (threaded)
        m_Streams[0]->Create(ThreadedStreamBuffer::kModeThreaded, ringSize, label);
    m_Streams[1] = NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread, 64);
    m_Streams[1]->Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    m_CurrentStream = m_Streams[0];
    SetTransformIdentity(m_WorldMatrix, m_ProjectionMatrix);
    m_Worker = NewGfxDeviceWorker(kDisplayListLevels, m_Streams[0]);
    SetBackBufferSurfaces(NewBackBufferRecord(true), NewBackBufferRecord(false));
    AcquireThreadedVertexDeclarationCache();
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (ThreadedVertexDeclarationCache* cache = GetThreadedVertexDeclarationCache())
        cache->MergePending();
    ReleaseThreadedVertexDeclarationCache();
    ReleaseImmediateAndScratchBuffers();
    if (m_Threaded && m_Backend != nullptr && !m_Worker->IsStopped())
    {
        GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdQuit);
        PublishAndWait();
    }
    delete m_Worker;
    m_Worker = nullptr;
    m_Backend = nullptr;
    for (ThreadedStreamBuffer*& stream : m_Streams)
    {
        DeleteWithLabel(kMemGfxThread, stream);
        stream = nullptr;
    }
    m_CurrentStream = nullptr;
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
    RenderSurfaceBase* color = BackBufferColorSurface();
    RenderSurfaceBase* depth = BackBufferDepthSurface();
    SetBackBufferSurfaces(nullptr, nullptr);
    DeleteWithLabel(kMemNewDelete, AsClientSurface(color));
    DeleteWithLabel(kMemNewDelete, AsClientSurface(depth));
}

bool GfxDeviceClient::CreateWorkerAndThread(GfxDeviceRenderer renderer)
{
    GfxDevice* backend = CreateDirectGfxDevice(renderer, m_CreationFlags);
    if (backend == nullptr)
        return false;
    StartWorkerWith(backend);
    return true;
}

void GfxDeviceClient::StartWorkerWith(GfxDevice* backend)
{
    m_Worker->SetBackend(backend);
    SetRenderThreadDevice(backend);
    if (m_Threaded)
    {
        backend->ReleaseContextOwnership();
        m_Worker->StartThread();
    }
}

void GfxDeviceClient::AttachRealDevice(GfxDevice* device)
{
    m_Backend = device;
    SetRenderer(device->GetRenderer());
    m_FrameQueueDepth = device->GetFrameQueueDepth();
    m_RecordingObject = device->GetRecordingObject();
    LinkBackBufferRecords();
}

void GfxDeviceClient::LinkBackBufferRecords()
{
    AsClientSurface(BackBufferColorSurface())->backend = m_Backend->BackBufferColorSurface();
    AsClientSurface(BackBufferDepthSurface())->backend = m_Backend->BackBufferDepthSurface();
}

namespace
{
void AnnounceClient(bool threaded)
{
    char message[64];
    std::snprintf(message, sizeof message, "GfxDevice: creating device client; threaded=%i\n",
                  threaded ? 1 : 0);
    LogString(static_cast<const char*>(message));
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded
                                 : kGfxThreadingModeNonThreadedClient);
}

// Hands the graphics context round once, so that the back end has been used from the thread
// that will own it.
void FinishClientStart(GfxDeviceClient& client)
{
    GfxDevice* backend = client.GetWorker()->GetBackend();
    client.AttachRealDevice(backend);
    client.AcquireContextOwnership();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(backend))
        threadable->ThreadableHook230(false);
    client.ReleaseContextOwnership();
}
} // namespace

GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, std::uint32_t flags)
{
    if ((flags & kGfxCreateDirect) != 0)
        return CreateDirectGfxDevice(renderer, flags);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    AnnounceClient(threaded);
    auto* client =
        new GfxDeviceClient(kMemGfxDevice, threaded, flags, GfxDeviceClient::kLiveStreamSize);
    if (!client->CreateWorkerAndThread(renderer))
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        delete client;
        return nullptr;
    }
    FinishClientStart(*client);
    return client;
}

GfxDeviceClient* CreateGfxDeviceClientFor(GfxDevice* backend, std::uint32_t flags,
                                          std::uint32_t ringSize)
{
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    AnnounceClient(threaded);
    auto* client = new GfxDeviceClient(kMemGfxDevice, threaded, flags, ringSize);
    client->StartWorkerWith(backend);
    FinishClientStart(*client);
    return client;
}

void GfxDeviceClient::Publish()
{
    m_CurrentStream->PublishWrittenData();
}

bool GfxDeviceClient::PublishAndWait()
{
    m_CurrentStream->PublishWrittenData();
    return m_Worker->WaitForCommandDone();
}

void GfxDeviceClient::WriteBufferData(const void* data, std::uint32_t size, bool byPointer)
{
    GfxStream::WriteUploadData(*m_CurrentStream, data, size, byPointer, IsRecordingDisplayList());
}

// --- Cached state and capabilities ----------------------------------------------------------

void GfxDeviceClient::ResetCachedState()
{
    GfxDevice::ResetCachedState();
    SetTransformIdentity(m_WorldMatrix, m_ProjectionMatrix);
    m_WorldViewDirty = false;
    RecordOrForward<&GfxDevice::ResetCachedState>(RecordsS(), kGfxCmdResetCachedState, false);
}

int GfxDeviceClient::GetContextApiLevel() const
{
    return m_Backend != nullptr ? m_Backend->GetContextApiLevel() : 0;
}

void GfxDeviceClient::SetFrameQueueDepth(int depth)
{
    m_FrameQueueDepth = depth;
    RecordOrForward<&GfxDevice::SetFrameQueueDepth>(RecordsS(), kGfxCmdSetFrameQueueDepth, false,
                                                    depth);
}

void GfxDeviceClient::SetProjectionFlip(bool flip)
{
    if (flip == m_ProjectionFlipped)
        return;
    GfxDevice::SetProjectionFlip(flip);
    RecordOrForward<&GfxDevice::SetProjectionFlip>(RecordsS(), kGfxCmdSetProjectionFlip, false,
                                                   flip);
}

void GfxDeviceClient::IssueBlendBarrier()
{
    RecordOrForward<&GfxDevice::IssueBlendBarrier>(RecordsS(), kGfxCmdIssueBlendBarrier, false);
}

int GfxDeviceClient::GetRenderJobWorkerCount() const
{
    return m_Backend->GetRenderJobWorkerCount();
}

int GfxDeviceClient::GetRenderJobBatchSize() const
{
    return m_Backend->GetRenderJobBatchSize();
}

void GfxDeviceClient::SetStencilRefExtraBits(std::uint32_t bits)
{
    m_StencilRefExtraBits = bits;
    m_CurrentContext->stencilRefExtraBits = bits;
}

void GfxDeviceClient::SetLinearToSrgbWrite(bool enabled)
{
    m_SrgbWrite = enabled;
    RecordOrForward<&GfxDevice::SetLinearToSrgbWrite>(RecordsS(), kGfxCmdSetLinearToSrgbWrite,
                                                      false, enabled);
}

void GfxDeviceClient::SetInvertedFrontFace(bool inverted)
{
    m_InvertedFrontFace = inverted;
    RecordOrForward<&GfxDevice::SetInvertedFrontFace>(RecordsS(), kGfxCmdSetInvertedFrontFace,
                                                      false, inverted);
}

void GfxDeviceClient::OverrideCullMode(int cullMode)
{
    m_CullOverride = cullMode;
    RecordOrForward<&GfxDevice::OverrideCullMode>(RecordsS(), kGfxCmdOverrideCullMode, false,
                                                  cullMode);
}

void GfxDeviceClient::SetWireframeFill(bool wireframe)
{
    m_Wireframe = wireframe;
    RecordOrForward<&GfxDevice::SetWireframeFill>(RecordsS(), kGfxCmdSetWireframeFill, false,
                                                  wireframe);
}

// --- Transform state ------------------------------------------------------------------------

void GfxDeviceClient::StoreWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::StoreWorldMatrix(matrix);
    RecordOrForward<&GfxDevice::StoreWorldMatrix>(RecordsS(), kGfxCmdStoreWorldMatrix, false,
                                                  matrix);
}

void GfxDeviceClient::StoreViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::StoreViewMatrix(matrix);
    RecordOrForward<&GfxDevice::StoreViewMatrix>(RecordsS(), kGfxCmdStoreViewMatrix, false,
                                                 matrix);
}

void GfxDeviceClient::StoreProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::StoreProjectionMatrix(matrix);
    RecordOrForward<&GfxDevice::StoreProjectionMatrix>(RecordsS(), kGfxCmdStoreProjectionMatrix,
                                                       false, matrix);
}

void GfxDeviceClient::UpdateDerivedMatrices()
{
    GfxDevice::UpdateDerivedMatrices();
    RecordOrForward<&GfxDevice::UpdateDerivedMatrices>(RecordsS(), kGfxCmdUpdateDerivedMatrices,
                                                       false);
}

void GfxDeviceClient::SetMirroredWinding(bool mirrored)
{
    RecordOrForward<&GfxDevice::SetMirroredWinding>(RecordsS(), kGfxCmdSetMirroredWinding, false,
                                                    mirrored);
}

// --- Viewport, scissor, textures ------------------------------------------------------------

void GfxDeviceClient::SetViewportRect(const RectInt& rect)
{
    m_Viewport = rect;
    RecordOrForward<&GfxDevice::SetViewportRect>(RecordsS(), kGfxCmdSetViewportRect, false, rect);
}

void GfxDeviceClient::SetScissorRectOn(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    RecordOrForward<&GfxDevice::SetScissorRectOn>(RecordsS(), kGfxCmdSetScissorRectOn, false,
                                                  rect);
}

void GfxDeviceClient::SetScissorOff()
{
    m_ScissorState = 0;
    RecordOrForward<&GfxDevice::SetScissorOff>(RecordsS(), kGfxCmdSetScissorOff, false);
}

void GfxDeviceClient::BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    if (!RecordsS())
    {
        m_Backend->BindTextures(stage, count, textures);
        return;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdBindTextures);
    GfxStream::Write<std::int32_t>(stream, stage);
    const std::uint32_t safeCount = count > 0 ? static_cast<std::uint32_t>(count) : 0u;
    GfxStream::Write<std::uint32_t>(stream, safeCount);
    GfxStream::WriteArray(stream, textures, safeCount);
}

void GfxDeviceClient::ApplySamplerSettings(TextureID texture, TextureDimension dimension,
                                           const GfxSamplerSettings& settings)
{
    RecordOrForward<&GfxDevice::ApplySamplerSettings>(RecordsSOrT(), kGfxCmdApplySamplerSettings,
                                                      true, texture, dimension, settings);
}

// --- Dynamic batches, shared data, plug-ins, stereo -----------------------------------------

void GfxDeviceClient::CloseDynamicBatch(int matrixKind)
{
    RecordOrForward<&GfxDevice::CloseDynamicBatch>(RecordsT(), kGfxCmdCloseDynamicBatch, true,
                                                   matrixKind);
}

void GfxDeviceClient::CountSetPassCall()
{
    RecordOrForward<&GfxDevice::CountSetPassCall>(RecordsT(), kGfxCmdCountSetPassCall, false);
}

void GfxDeviceClient::ReleaseSharedData(ThreadSharedObject* shared)
{
    RecordOrForward<&GfxDevice::ReleaseSharedData>(RecordsT(), kGfxCmdReleaseSharedData, false,
                                                   shared);
}

void GfxDeviceClient::ReleaseSharedTextureData(ThreadSharedObject* shared)
{
    RecordOrForward<&GfxDevice::ReleaseSharedTextureData>(
        RecordsT(), kGfxCmdReleaseSharedTextureData, false, shared);
}

void GfxDeviceClient::ReleaseSharedTempJobData(ThreadSharedObject* shared)
{
    RecordOrForward<&GfxDevice::ReleaseSharedTempJobData>(
        RecordsT(), kGfxCmdReleaseSharedTempJobData, false, shared);
}

void GfxDeviceClient::RunNativePluginEvent(int eventId)
{
    RecordOrForward<&GfxDevice::RunNativePluginEvent>(RecordsS(), kGfxCmdRunNativePluginEvent,
                                                      false, eventId);
}

void GfxDeviceClient::RunNativePluginEventWithData(GfxNativePluginCallback callback,
                                                   void* userData)
{
    RecordOrForward<&GfxDevice::RunNativePluginEventWithData>(
        RecordsS(), kGfxCmdRunNativePluginEventWithData, false, callback, userData);
}

void GfxDeviceClient::SetActiveStereoEye(int eye)
{
    RecordOrForward<&GfxDevice::SetActiveStereoEye>(RecordsS(), kGfxCmdSetActiveStereoEye, false,
                                                    eye);
}

void GfxDeviceClient::ClearStereoEyeSelection()
{
    RecordOrForward<&GfxDevice::ClearStereoEyeSelection>(RecordsS(),
                                                         kGfxCmdClearStereoEyeSelection, false);
}

void GfxDeviceClient::SetSinglePassStereoMode(int mode)
{
    if (mode == m_SinglePassStereoMode)
        return;
    m_SinglePassStereoMode = mode;
    RecordOrForward<&GfxDevice::SetSinglePassStereoMode>(
        RecordsS(), kGfxCmdSetSinglePassStereoMode, false, mode);
}

bool GfxDeviceClient::QueryFeatureFlag213() const
{
    return m_Backend->QueryFeatureFlag213();
}

int GfxDeviceClient::SetTargetDisplay(int display)
{
    if (!RecordsS())
        return m_Backend->SetTargetDisplay(display);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSetTargetDisplay);
    GfxStream::Write<std::int32_t>(*m_CurrentStream, display);
    Publish();
    return 1;
}

bool GfxDeviceClient::WorkerReadyForFrame() const
{
    return m_Backend == nullptr || m_Backend->WorkerReadyForFrame();
}

void GfxDeviceClient::CopyTransformStateFrom(const GfxDevice& other)
{
    if (&other == this)
        return;
    GfxDevice::CopyTransformStateFrom(other);
    std::fill(std::begin(m_ActiveColor), std::end(m_ActiveColor), nullptr);
    m_ActiveDepth = nullptr;
    m_ActiveColorCount = 0;
    m_SrgbWrite = other.GetLinearToSrgbWrite();
}

DynamicVBO* GfxDeviceClient::MakeDynamicVBO()
{
    return new ThreadedDynamicVBO(*this);
}

void GfxDeviceClient::SetGlobalDepthOffset(float depthBias, float slopeDepthBias)
{
    m_GlobalDepthBias = depthBias;
    m_GlobalSlopeDepthBias = slopeDepthBias;
    RecordOrForward<&GfxDevice::SetGlobalDepthOffset>(RecordsS(), kGfxCmdSetGlobalDepthOffset,
                                                      false, depthBias, slopeDepthBias);
}

int GfxDeviceClient::GetDefaultRenderTextureFormat() const
{
    return m_Backend->GetDefaultRenderTextureFormat();
}

int GfxDeviceClient::GetDefaultHdrRenderTextureFormat() const
{
    return m_Backend->GetDefaultHdrRenderTextureFormat();
}

void GfxDeviceClient::FlushCommandQueue()
{
    m_CurrentStream->PublishWrittenData();
}
