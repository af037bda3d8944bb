#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/GfxDevice/GfxDeviceFwd.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <atomic>
#include <cstdint>

class EngineThread;
class ThreadedStreamBuffer;
class ThreadedDisplayList;
struct AtomicQueue;
struct ProgramBuildRequest;

// Executes the commands a GfxDeviceClient writes into its stream on the back end. With a
// threaded client it runs on the render thread "VeltaGfxDeviceWorker", which owns the back end
// and its graphics context; otherwise it runs no thread and only plays display lists on the
// calling thread.
//
// A stream that cannot be read on (a command id outside the stream's id range) stops the
// worker: it reports it once, treats the device as lost, releases every waiter and drops what
// the writer still sends, so that neither side ever waits on the other again.
class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int levelCount, ThreadedStreamBuffer* mainStream);
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;
    virtual ~GfxDeviceWorker();

    virtual void ReportUnhandledCommand(std::uint32_t previousId, std::uint32_t id,
                                        ThreadedStreamBuffer& stream);
    // Any processor.
    virtual int ThreadProcessor() const { return -1; }
    // Keeps the priority the thread started with.
    virtual int ThreadPriority() const { return 2; }
    // The command loop; returns once the quit command ran or the worker stopped.
    virtual void Run();

    static void* ThreadEntry(void* worker);
    // Starts the render thread; the back end must have given up the graphics context.
    void StartThread();
    bool HasThread() const { return m_Thread != nullptr; }
    // The render thread; null without one.
    EngineThread* GetThread() const { return m_Thread; }

    // Reads and executes exactly one command.
    void RunCommand(ThreadedStreamBuffer& stream);

    void SetBackend(GfxDevice* device) { m_Backend = device; }
    GfxDevice* GetBackend() const { return m_Backend; }

    // The reader half of the data-block rule, with the worker's scratch for streamed blocks.
    const void* ReadUploadData(ThreadedStreamBuffer& stream, std::uint32_t size, bool byPointer);
    void FreeScratch();
    dynamic_array<std::uint8_t>& Scratch() { return m_Scratch; }

    // --- What the client waits on ----------------------------------------------------------
    // Each wait returns false at once, or as soon as it is woken, when the worker has stopped.
    bool WaitForPresentDone();
    bool WaitForCommandDone();
    bool WaitForFencePassed();
    void SignalPresentDone() { m_PresentDone.Signal(); }
    void SignalCommandDone() { m_CommandDone.Signal(); }
    std::uint32_t PassedFenceCount() const { return m_PassedFences.load(std::memory_order_acquire); }
    void CountPassedFence();
    void CopyStatsTo(GfxDeviceStats& stats);
    void RefreshStatsFrom(const GfxDeviceStats& stats);
    void QueueProgramBuildRequest(ProgramBuildRequest* request);
    void BuildQueuedGpuPrograms();

    // A stopped worker reads no more commands: the device counts as lost.
    bool IsStopped() const { return m_Stopped.load(std::memory_order_acquire); }
    void Stop();
    void RequestQuit() { m_Quit = true; }

    std::uint32_t LastCommandId() const { return m_LastCommandId; }
    ThreadedStreamBuffer* MainStream() const { return m_MainStream; }

    // --- Display-list playback, one reader stream per nesting level --------------------------
    int LevelCount() const { return m_LevelCount; }
    int PlaybackDepth() const { return m_PlaybackDepth; }
    void SetPlaybackDepth(int depth) { m_PlaybackDepth = depth; }
    ThreadedStreamBuffer* CurrentStream() const { return m_CurrentStream; }
    void SetCurrentStream(ThreadedStreamBuffer* stream) { m_CurrentStream = stream; }
    ThreadedStreamBuffer* DisplayListStream(int level) const { return m_ListStreams[level]; }
    ThreadedDisplayList*& DisplayListAt(int level) { return m_ListStack[level]; }

private:
    // Consumes and drops whatever the writer publishes until the thread is asked to quit.
    void DrainAfterStop();
    // Answers every queued program build with null.
    void FailQueuedRequests();

    dynamic_array<std::uint8_t> m_Scratch;
    EngineSemaphore m_PresentDone;
    EngineSemaphore m_FencePassed;
    EngineSemaphore m_CommandDone;
    EngineMutex m_StatsMutex;
    GfxDeviceStats m_StatsCopy;
    std::uint32_t m_LastCommandId = 0;
    GfxDevice* m_Backend = nullptr;
    EngineThread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    ThreadedStreamBuffer* m_MainStream = nullptr;
    ThreadedStreamBuffer** m_ListStreams = nullptr;
    ThreadedDisplayList** m_ListStack = nullptr;
    int m_PlaybackDepth = 0;
    int m_LevelCount = 0;
    std::atomic<std::uint32_t> m_PassedFences{0};
    bool m_Quit = false;
    std::atomic<bool> m_Stopped{false};
    AtomicQueue* m_Requests = nullptr;
};

GfxDeviceWorker* NewGfxDeviceWorker(int levelCount, ThreadedStreamBuffer* mainStream);
