#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/Threaded/ProgramBuildRequest.h"

#include <cstdio>
#include <ctime>

namespace
{
constexpr int kCommandsPerReadPublish = 128;
constexpr std::size_t kRenderThreadTempAllocatorSize = 0x40000;

// The platform's per-command autorelease pool; this platform's back ends autorelease
// nothing, so the bracket is empty.
struct AutoreleasePool
{
    AutoreleasePool() {}
    ~AutoreleasePool() {}
};

void SleepBriefly()
{
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
}
} // namespace

GfxDeviceWorker::GfxDeviceWorker(int levelCount, ThreadedStreamBuffer* mainStream)
    : m_Scratch(kMemDynamicArray), m_CurrentStream(mainStream), m_MainStream(mainStream),
      m_LevelCount(levelCount)
{
    m_PresentDone.Create();
    m_FencePassed.Create();
    m_CommandDone.Create();
    m_Requests = AtomicQueueCreate();
    m_ListStreams = new ThreadedStreamBuffer*[levelCount];
    m_ListStack = new ThreadedDisplayList*[levelCount];
    for (int level = 0; level < levelCount; ++level)
    {
        m_ListStreams[level] = NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread, 64);
        m_ListStack[level] = nullptr;
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    const bool hadThread = m_Thread != nullptr;
    if (hadThread)
    {
        m_Thread->WaitForExit(1);
        delete m_Thread;
        m_Thread = nullptr;
    }
    SetRenderThreadId();
    // The render thread gave the context up when it ended; the back end is destroyed with
    // its context current here.
    if (hadThread && m_Backend != nullptr)
        m_Backend->AcquireContextOwnership();
    DestroyRenderThreadDevice();
    m_Backend = nullptr;
    for (int level = 0; level < m_LevelCount; ++level)
        DeleteWithLabel(kMemGfxThread, m_ListStreams[level]);
    delete[] m_ListStreams;
    delete[] m_ListStack;
    FailQueuedRequests();
    AtomicQueueDestroy(m_Requests);
    m_PresentDone.Destroy();
    m_FencePassed.Destroy();
    m_CommandDone.Destroy();
}

GfxDeviceWorker* NewGfxDeviceWorker(int levelCount, ThreadedStreamBuffer* mainStream)
{
    return new GfxDeviceWorker(levelCount, mainStream);
}

void GfxDeviceWorker::ReportUnhandledCommand(std::uint32_t previousId, std::uint32_t id,
                                             ThreadedStreamBuffer&)
{
    char message[96];
    std::snprintf(message, sizeof message, "Gfx command not handled: %d (Last command: %d)",
                  static_cast<int>(id), static_cast<int>(previousId));
    ErrorString(static_cast<const char*>(message));
}

void GfxDeviceWorker::StartThread()
{
    m_Thread = new EngineThread();
    m_Thread->SetName("VeltaGfxDeviceWorker");
    m_Thread->SetTempAllocatorSize(kRenderThreadTempAllocatorSize);
    m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, ThreadProcessor());
    m_Thread->ApplyPriority(ThreadPriority());
}

void* GfxDeviceWorker::ThreadEntry(void* userData)
{
    auto* worker = static_cast<GfxDeviceWorker*>(userData);
    GfxDevice* backend = worker->m_Backend;
    backend->AcquireContextOwnership();
    SetRenderThreadId();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(backend))
        threadable->ThreadableHook230(true);
    worker->Run();
    backend->ReleaseContextOwnership();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    const bool ring = m_CurrentStream->GetMode() == ThreadedStreamBuffer::kModeThreaded;
    int commands = 0;
    while (!m_Quit)
    {
        if (IsStopped())
        {
            DrainAfterStop();
            return;
        }
        {
            AutoreleasePool pool;
            RunCommand(*m_CurrentStream);
        }
        if (ring && m_CurrentStream == m_MainStream && ++commands >= kCommandsPerReadPublish)
        {
            m_CurrentStream->PublishReadData();
            commands = 0;
        }
    }
    m_MainStream->PublishReadData();
}

void GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    const std::uint32_t id = GfxStream::Read<std::uint32_t>(stream);
    if (!IsGfxCommandInRange(id))
    {
        // Nothing after an id that no writer produces can be read reliably.
        ReportUnhandledCommand(m_LastCommandId, id, stream);
        m_LastCommandId = id;
        Stop();
        return;
    }
    const GfxWorkerCommand& command = GfxWorkerCommandFor(id);
    if (command.run == nullptr)
    {
        ReportUnhandledCommand(m_LastCommandId, id, stream);
        m_LastCommandId = id;
        return;
    }
    command.run(*this, stream);
    if (command.publishesRead)
        stream.PublishReadData();
    m_LastCommandId = id;
}

const void* GfxDeviceWorker::ReadUploadData(ThreadedStreamBuffer& stream, std::uint32_t size,
                                            bool byPointer)
{
    return GfxStream::ReadUploadData(stream, size, byPointer, m_PlaybackDepth > 0, m_Scratch);
}

void GfxDeviceWorker::FreeScratch()
{
    m_Scratch.Clear();
    m_Scratch.ShrinkToFit();
}

bool GfxDeviceWorker::WaitForPresentDone()
{
    if (IsStopped())
        return false;
    m_PresentDone.Wait();
    return !IsStopped();
}

bool GfxDeviceWorker::WaitForCommandDone()
{
    if (IsStopped())
        return false;
    m_CommandDone.Wait();
    return !IsStopped();
}

bool GfxDeviceWorker::WaitForFencePassed()
{
    if (IsStopped())
        return false;
    m_FencePassed.Wait();
    return !IsStopped();
}

void GfxDeviceWorker::CountPassedFence()
{
    std::uint32_t passed = m_PassedFences.load(std::memory_order_relaxed) + 1;
    if (passed == 0)
        passed = 1;
    m_PassedFences.store(passed, std::memory_order_release);
    m_FencePassed.Signal();
}

void GfxDeviceWorker::CopyStatsTo(GfxDeviceStats& stats)
{
    EngineMutexLock lock(m_StatsMutex);
    stats = m_StatsCopy;
}

void GfxDeviceWorker::RefreshStatsFrom(const GfxDeviceStats& stats)
{
    EngineMutexLock lock(m_StatsMutex);
    m_StatsCopy = stats;
}

void GfxDeviceWorker::QueueProgramBuildRequest(ProgramBuildRequest* request)
{
    auto* node = NewWithLabel<AtomicNode>(kMemThread, 16);
    node->data[0] = request;
    AtomicQueueEnqueue(m_Requests, node);
}

void GfxDeviceWorker::BuildQueuedGpuPrograms()
{
    void* payload[3] = {};
    while (AtomicNode* node = AtomicQueueDequeuePayload(m_Requests, payload))
    {
        auto* request = static_cast<ProgramBuildRequest*>(payload[0]);
        *request->result = m_Backend->BuildGpuProgram(request->type, request->source);
        request->done.Signal();
        DeleteWithLabel(kMemThread, node);
    }
}

void GfxDeviceWorker::FailQueuedRequests()
{
    void* payload[3] = {};
    while (AtomicNode* node = AtomicQueueDequeuePayload(m_Requests, payload))
    {
        auto* request = static_cast<ProgramBuildRequest*>(payload[0]);
        *request->result = nullptr;
        request->done.Signal();
        DeleteWithLabel(kMemThread, node);
    }
}

void GfxDeviceWorker::Stop()
{
    m_Stopped.store(true, std::memory_order_release);
    // Whoever waits now wakes, sees the stop and answers failure.
    m_PresentDone.Signal();
    m_CommandDone.Signal();
    m_FencePassed.Signal();
    FailQueuedRequests();
}

void GfxDeviceWorker::DrainAfterStop()
{
    ThreadedStreamBuffer& stream = *m_MainStream;
    while (m_Thread == nullptr || !m_Thread->IsQuitRequested())
    {
        FailQueuedRequests();
        bool consumed = false;
        while (stream.HasUnreadData())
        {
            GfxStream::Read<std::uint32_t>(stream);
            consumed = true;
        }
        if (consumed)
            stream.PublishReadData();
        else if (m_Thread == nullptr)
            return;
        else
            SleepBriefly();
    }
}
