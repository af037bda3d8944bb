#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

// An engine thread: every engine thread gets the same start and end. Before its entry function
// runs it owns a temporary allocator arena of the configured size and carries its name; after
// the entry returns the arena is released. Owners set the name and the arena size before Run
// and call WaitForExit before the object goes away; the object may be run again afterwards.
class EngineThread
{
public:
    using EntryFunction = void* (*)(void* userData);

    // Priority values: the platform's minimum, halfway between the minimum and the priority the
    // thread was created with, the creation priority, the platform's maximum. Any other value
    // counts as the minimum.
    enum Priority
    {
        kPriorityLowest = 0,
        kPriorityBelowNormal = 1,
        kPriorityNormal = 2,
        kPriorityHighest = 4,
    };

    static constexpr std::size_t kDefaultTempAllocatorSize = 65536;

    EngineThread();
    ~EngineThread();

    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // A stack size of 0 keeps the platform's default; the processor is accepted and has no
    // effect on this platform.
    void Run(EntryFunction entry, void* userData, std::size_t stackSize = 0, int processor = -1);
    // Entry functions poll IsQuitRequested and return when it is set.
    void RequestQuit();
    // Bit 0 of signalQuit requests quit first; then joins the thread.
    void WaitForExit(int signalQuit);
    // Stores a changed priority and, while the thread runs, applies it at once.
    void ApplyPriority(int priority);

    bool IsRunning() const { return m_Running.load(std::memory_order_seq_cst); }
    bool IsQuitRequested() const { return m_QuitRequested.load(std::memory_order_seq_cst); }

    // `name` must outlive the thread (a static text); null keeps the platform's default name.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    void SetTempAllocatorSize(std::size_t size) { m_TempAllocatorSize = size; }
    std::size_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }
    int GetPriority() const { return m_Priority; }
    // The scheduling priority the platform gave the thread when it was created.
    int GetCreationPriority() const { return m_Platform.creationPriority; }
    pthread_t GetPlatformHandle() const { return m_Platform.handle; }

    // The platform priority that `priority` maps to within [minimum, maximum] for a thread
    // created at `creationPriority`.
    static int PlatformPriorityFor(int priority, int minimum, int maximum, int creationPriority);

private:
    struct PlatformThread
    {
        pthread_t handle{};
        bool hasHandle = false;
        int creationPriority = 0;
        int processor = -1;
        // The error of a failed creation, reported by the next join.
        int createError = 0;
    };

    static void* ThreadMain(void* thread);
    void CreatePlatformThread(std::size_t stackSize, int processor);
    void UpdatePlatformPriority();
    void JoinPlatformThread();
    void NameCallingThread() const;

    PlatformThread m_Platform;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    // Set once the creating thread has stored the platform handle: the new thread waits for it
    // before its entry runs, so that the entry may use the handle (a join of itself, a priority).
    std::atomic<bool> m_HandlePublished{false};
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kPriorityNormal;
    std::size_t m_TempAllocatorSize = kDefaultTempAllocatorSize;
    const char* m_Name = nullptr;
};
