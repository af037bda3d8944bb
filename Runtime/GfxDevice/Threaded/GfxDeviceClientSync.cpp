#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Threaded/DisplayListValuePatches.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRecording.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ProgramBuildRequest.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The client's operations that meet the render thread: frames and presents, fences, the
// graphics context, read-backs, program builds and statistics; and the shader bindings.

namespace
{
bool GraphicsJobsEnabled()
{
    return PlayerSettingsExists() && GetPlayerSettingsInstance()->graphicsJobs;
}

void SetBackBufferResolve(GfxDevice& device)
{
    for (RenderSurfaceBase* record : {device.BackBufferColorSurface(), device.BackBufferDepthSurface()})
        if (record != nullptr)
            AsClientSurface(record)->resolveState = 0;
}
} // namespace

// --- Frames and presents --------------------------------------------------------------------

int GfxDeviceClient::CanStartFrame() const
{
    return m_Threaded ? 1 : m_Backend->CanStartFrame();
}

void GfxDeviceClient::FlushVertexDeclarationCache()
{
    if (ThreadedVertexDeclarationCache* cache = GetThreadedVertexDeclarationCache())
        cache->MergePending();
}

void GfxDeviceClient::OpenFrame()
{
    SetInsideFrame(true);
    if (RecordsS())
    {
        // At most one present ahead of the render thread.
        if (m_PresentPending)
        {
            m_Worker->WaitForPresentDone();
            m_PresentPending = false;
        }
        GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdOpenFrame);
    }
    else
    {
        m_Backend->OpenFrame();
    }
    m_RecordingObject = m_Backend->GetRecordingObject();
}

void GfxDeviceClient::CloseFrame()
{
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    RecordOrForward<&GfxDevice::CloseFrame>(RecordsS(), kGfxCmdCloseFrame, false);
    if (!GraphicsJobsEnabled())
        FlushVertexDeclarationCache();
}

void GfxDeviceClient::PresentBackBuffer()
{
    PresentBackBufferWithArg(-1);
}

void GfxDeviceClient::PresentBackBufferWithArg(int argument)
{
    SetBackBufferResolve(*this);
    if (!RecordsS())
    {
        if (argument == -1)
            m_Backend->PresentBackBuffer();
        else
            m_Backend->PresentBackBufferWithArg(argument);
        return;
    }
    const bool signal = !m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdPresentBackBuffer);
    GfxStream::Write<bool>(stream, signal);
    GfxStream::Write<std::int32_t>(stream, argument);
    GfxStream::Write<std::int32_t>(stream, m_PresentCount);
    Publish();
}

void GfxDeviceClient::AdvanceDynamicVBO(std::uint32_t frameIndex)
{
    RecordOrForward<&GfxDevice::AdvanceDynamicVBO>(RecordsT(), kGfxCmdAdvanceDynamicVBO, true,
                                                   frameIndex);
}

bool GfxDeviceClient::IsDeviceUsable() const
{
    if (m_Worker->IsStopped())
        return false;
    return m_Backend == nullptr || m_Backend->IsDeviceUsable();
}

bool GfxDeviceClient::TryRecoverDevice()
{
    if (IsDeviceUsable())
        return true;
    // A worker that stopped reading its stream cannot be brought back.
    if (m_Worker->IsStopped())
        return false;
    WaitAllGeometryFillJobs();
    const bool wasInsideFrame = IsInsideFrame();
    if (wasInsideFrame)
        CloseFrame();
    AcquireContextOwnership();
    const bool recovered = m_Backend->TryRecoverDevice();
    ReleaseContextOwnership();
    if (wasInsideFrame && recovered)
        OpenFrame();
    return recovered;
}

void GfxDeviceClient::RecreateDynamicBuffers()
{
    GetUnderlyingGfxDevice().RecreateDynamicBuffers();
}

void GfxDeviceClient::FlushCommands()
{
    RecordOrForward<&GfxDevice::FlushCommands>(RecordsS(), kGfxCmdFlushCommands, true);
}

void GfxDeviceClient::FinishCommands()
{
    if (!RecordsS())
        return m_Backend->FinishCommands();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdFinishCommands);
    PublishAndWait();
}

// --- CPU fences -----------------------------------------------------------------------------

std::uint32_t GfxDeviceClient::PlaceCpuFence()
{
    if (!m_Threaded)
        return 0;
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdPlaceCpuFence);
    Publish();
    m_LastCpuFence = NextCpuFenceValue();
    return m_LastCpuFence;
}

std::uint32_t GfxDeviceClient::NextCpuFenceValue() const
{
    if (!m_Threaded)
        return 0;
    const std::uint32_t next = m_LastCpuFence + 1;
    return next == 0 ? 1 : next;
}

void GfxDeviceClient::WaitForCpuFence(std::uint32_t fence)
{
    if (!m_Threaded)
        return;
    if (static_cast<std::int32_t>(fence - m_LastCpuFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    while (static_cast<std::int32_t>(fence - m_Worker->PassedFenceCount()) > 0)
        if (!m_Worker->WaitForFencePassed())
            return;
}

// --- The graphics context -------------------------------------------------------------------

void GfxDeviceClient::AcquireContextOwnership()
{
    if (!m_Threaded)
        return;
    if (m_ContextOwnership++ > 0)
        return;
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdAcquireContextOwnership);
    PublishAndWait();
    m_Backend->AcquireContextOwnership();
    SetRenderThreadId();
    m_Serializing = false;
}

void GfxDeviceClient::ReleaseContextOwnership()
{
    if (!m_Threaded)
        return;
    if (m_ContextOwnership-- > 1)
        return;
    m_Backend->ReleaseContextOwnership();
    m_Serializing = true;
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdReleaseContextOwnership);
    PublishAndWait();
}

// --- Read-backs -----------------------------------------------------------------------------

bool GfxDeviceClient::CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                              std::uint8_t* rgba)
{
    if (!RecordsS())
        return m_Backend->CaptureBackBufferPixels(left, bottom, width, height, rgba);
    bool reply = false;
    GfxStream::PlainCommand<&GfxDevice::CaptureBackBufferPixels>::Write(
        *m_CurrentStream, kGfxCmdCaptureBackBufferPixels, left, bottom, width, height, rgba);
    GfxStream::Write<bool*>(*m_CurrentStream, &reply);
    return PublishAndWait() && reply;
}

bool GfxDeviceClient::ReadPixelsIntoImage(int left, int bottom, int width, int height,
                                          int destinationX, int destinationY, ImageView& image)
{
    if (!RecordsS())
        return m_Backend->ReadPixelsIntoImage(left, bottom, width, height, destinationX,
                                              destinationY, image);
    bool reply = false;
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdReadPixelsIntoImage);
    GfxStream::Write<ImageView*>(stream, &image);
    for (int value : {left, bottom, width, height, destinationX, destinationY})
        GfxStream::Write<std::int32_t>(stream, value);
    GfxStream::Write<bool*>(stream, &reply);
    return PublishAndWait() && reply;
}

void GfxDeviceClient::SwitchRenderContext(GfxContextSwitchCallback callback)
{
    if (!RecordsS())
    {
        m_Backend->SwitchRenderContext(callback);
        LinkBackBufferRecords();
        return;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdSwitchRenderContext);
    GfxStream::Write<GfxContextSwitchCallback>(stream, callback);
    GfxStream::Write<RenderSurfaceBase*>(stream, BackBufferColorSurface());
    GfxStream::Write<RenderSurfaceBase*>(stream, BackBufferDepthSurface());
    PublishAndWait();
}

// --- GPU programs ---------------------------------------------------------------------------

GpuProgram* GfxDeviceClient::BuildGpuProgram(GpuProgramType type, const GpuProgramSource& source)
{
    if (!m_Threaded || IsRenderThreadOrUnthreaded() || !m_Serializing)
        return m_Backend->BuildGpuProgram(type, source);
    if (m_Worker->IsStopped())
        return nullptr;
    GpuProgram* result = nullptr;
    auto* request = NewWithLabel<ProgramBuildRequest>(kMemTempJobAlloc, 16, type, source, &result);
    m_Worker->QueueProgramBuildRequest(request);
    // The request travels beside the stream; the command tells the worker when to look.
    GfxStream::WriteCommand(*m_Streams[0], kGfxCmdBuildGpuProgram);
    m_Streams[0]->PublishWrittenData();
    request->done.Wait();
    DeleteWithLabel(kMemTempJobAlloc, request);
    return result;
}

void GfxDeviceClient::SetShadersMainThread(
    GpuProgram* const programs[kShaderStageCount],
    const GpuProgramParameters* const parameters[kShaderStageCount],
    const ShaderPropertySheet* properties, const ShaderPropertySheet* globals)
{
    ClientRecordingContext& context = *m_CurrentContext;
    std::fill(std::begin(context.stageActive), std::end(context.stageActive), false);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (programs[stage] != nullptr)
            context.stageActive[stage] = true;
    context.shadersBound = true;

    // Each used stage's values, prepared from the sheet and the defaults. While a display list
    // is recorded, the values not taken from the sheet are noted, so that a call of the list
    // can refresh them.
    const bool recordingList = IsRecordingDisplayList();
    dynamic_array<std::uint8_t> values[kShaderStageCount];
    std::vector<GpuProgramParameters::ValuePatch> valuePatches[kShaderStageCount];
    const std::uint8_t* streams[kShaderStageCount] = {};
    std::uint32_t sizes[kShaderStageCount] = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr || parameters[stage] == nullptr)
            continue;
        bool unpatchable = false;
        sizes[stage] = parameters[stage]->PrepareValuesWithDefaults(
            properties, globals, &GetBuiltinParamValues(), values[stage],
            recordingList ? &valuePatches[stage] : nullptr, recordingList ? &unpatchable : nullptr);
        streams[stage] = values[stage].data();
        if (unpatchable)
            InvalidateDisplayList();
    }

    if (!RecordsS())
    {
        if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_Backend))
            threadable->BindShaderProgramsThreadable(programs, parameters, streams);
        else
            m_Backend->SetShadersMainThread(programs, parameters, properties, globals);
        m_Backend->ClearMatrixChangeFlags(~0u);
        return;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdSetShadersMainThread);
    GfxStream::WriteArray(stream, programs, kShaderStageCount);
    GfxStream::WriteArray(stream, parameters, kShaderStageCount);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        GfxStream::Write<std::uint32_t>(stream, sizes[stage]);
        if (recordingList)
            AppendProgramValuePatches(context.patches, valuePatches[stage],
                                      (stream.GetWrittenSize() + 3u) & ~3u);
        GfxStream::WriteArray(stream, streams[stage], sizes[stage]);
    }
    Publish();
}

bool GfxDeviceClient::IsProgramStageActive(ShaderStage stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentContext->stageActive[stage];
}

void GfxDeviceClient::ReleaseSubProgram(ShaderSubProgram* subProgram)
{
    if (RecordsS())
        InvalidateDisplayList();
    RecordOrForward<&GfxDevice::ReleaseSubProgram>(RecordsS(), kGfxCmdReleaseSubProgram, false,
                                                   subProgram);
}

void GfxDeviceClient::ReleaseGpuProgram(GpuProgram* program)
{
    if (!m_Threaded || IsRenderThreadOrUnthreaded())
        return m_Backend->ReleaseGpuProgram(program);
    InvalidateDisplayList();
    GfxStream::PlainCommand<&GfxDevice::ReleaseGpuProgram>::Write(
        *m_CurrentStream, kGfxCmdReleaseGpuProgram, program);
}

void GfxDeviceClient::UploadConstantBuffer(std::uint32_t id, std::uint32_t size, const void* data)
{
    if (!RecordsS())
        return m_Backend->UploadConstantBuffer(id, size, data);
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    GfxStream::WriteCommand(stream, kGfxCmdUploadConstantBuffer);
    GfxStream::Write<std::uint32_t>(stream, id);
    GfxStream::Write<std::uint32_t>(stream, size);
    GfxStream::Write<bool>(stream, data != nullptr);
    if (data != nullptr)
        GfxStream::WriteArray(stream, static_cast<const std::uint8_t*>(data), size);
}

// A sheet the caller may change at once after the call travels as a copy the worker frees.
void GfxDeviceClient::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    if (sheet.GetPropertyCount() == 0)
        return;
    if (!RecordsS())
        return m_Backend->ApplyPropertySheet(sheet);
    auto* copy = new ShaderPropertySheet(kMemNewDelete);
    copy->CopyFrom(sheet);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdApplyPropertySheet);
    GfxStream::Write<ShaderPropertySheet*>(*m_CurrentStream, copy);
}

void GfxDeviceClient::ApplyPropertySheetShared(const ShaderPropertySheet& sheet)
{
    if (sheet.GetPropertyCount() == 0)
        return;
    if (!RecordsS())
        return m_Backend->ApplyPropertySheetShared(sheet);
    auto& shared = const_cast<ShaderPropertySheet&>(sheet);
    shared.Retain();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdApplyPropertySheetShared);
    GfxStream::Write<ShaderPropertySheet*>(*m_CurrentStream, &shared);
}

// --- Immediate mode -------------------------------------------------------------------------

void GfxDeviceClient::ImmediateAddVertex(float x, float y, float z)
{
    RecordOrForward<&GfxDevice::ImmediateAddVertex>(RecordsS(), kGfxCmdImmediateAddVertex, false,
                                                    x, y, z);
}

void GfxDeviceClient::ImmediateSetNormal(float x, float y, float z)
{
    RecordOrForward<&GfxDevice::ImmediateSetNormal>(RecordsS(), kGfxCmdImmediateSetNormal, false,
                                                    x, y, z);
}

void GfxDeviceClient::ImmediateSetColor(float r, float g, float b, float a)
{
    RecordOrForward<&GfxDevice::ImmediateSetColor>(RecordsS(), kGfxCmdImmediateSetColor, false, r,
                                                   g, b, a);
}

void GfxDeviceClient::ImmediateSetTexCoordAllUnits(float x, float y, float z)
{
    RecordOrForward<&GfxDevice::ImmediateSetTexCoordAllUnits>(
        RecordsS(), kGfxCmdImmediateSetTexCoordAllUnits, false, x, y, z);
}

void GfxDeviceClient::ImmediateSetTexCoord(int unit, float x, float y, float z)
{
    RecordOrForward<&GfxDevice::ImmediateSetTexCoord>(RecordsS(), kGfxCmdImmediateSetTexCoord,
                                                      false, unit, x, y, z);
}

void GfxDeviceClient::ImmediateBeginPrimitive(GfxPrimitiveType primitive)
{
    RecordOrForward<&GfxDevice::ImmediateBeginPrimitive>(
        RecordsS(), kGfxCmdImmediateBeginPrimitive, true, primitive);
}

void GfxDeviceClient::ImmediateEndAndDraw()
{
    PrepareDrawConstants();
    RecordOrForward<&GfxDevice::ImmediateEndAndDraw>(RecordsS(), kGfxCmdImmediateEndAndDraw,
                                                     true);
}

// --- Statistics -----------------------------------------------------------------------------

void GfxDeviceClient::ResetFrameStats()
{
    GetFrameStats().Clear();
    RecordOrForward<&GfxDevice::ResetFrameStats>(RecordsS(), kGfxCmdResetFrameStats, false);
}

void GfxDeviceClient::BeginFrameStats()
{
    SetBackBufferResolve(*this);
    GetFrameStats().BeginTiming();
    RecordOrForward<&GfxDevice::BeginFrameStats>(RecordsS(), kGfxCmdBeginFrameStats, false);
}

void GfxDeviceClient::EndFrameStats()
{
    GetFrameStats().EndTiming();
    RecordOrForward<&GfxDevice::EndFrameStats>(RecordsS(), kGfxCmdEndFrameStats, false);
}

void GfxDeviceClient::SaveFrameStats()
{
    GetSavedFrameStats().CopyFrom(GetFrameStats());
    RecordOrForward<&GfxDevice::SaveFrameStats>(RecordsS(), kGfxCmdSaveFrameStats, false);
}

void GfxDeviceClient::RestoreFrameStats()
{
    GetFrameStats().CopyFrom(GetSavedFrameStats());
    RecordOrForward<&GfxDevice::RestoreFrameStats>(RecordsS(), kGfxCmdRestoreFrameStats, false);
}

void GfxDeviceClient::SyncFrameStats()
{
    if (!m_Threaded)
    {
        GetFrameStats() = m_Backend->GetFrameStats();
        return;
    }
    m_Worker->CopyStatsTo(GetFrameStats());
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSyncFrameStats);
}

void GfxDeviceClient::SetProgramDebugName(GpuProgram* program, const char* name)
{
    if (!RecordsS())
        return m_Backend->SetProgramDebugName(program, name);
    InvalidateDisplayList();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSetProgramDebugName);
    GfxStream::Write<GpuProgram*>(*m_CurrentStream, program);
    GfxStream::WriteDebugName(*m_CurrentStream, name);
}
