#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <cstdint>

class FileHandle;

// One read (or close) handed to the reader thread. The caller owns it and keeps it alive until
// its status has left "queued".
struct AsyncReadRequest
{
    enum Status : std::int32_t
    {
        kStatusDone = 0,
        kStatusQueued = 1,
        kStatusFailed = 2,
        kStatusIdle = 3,
    };
    enum Kind : std::int32_t
    {
        kKindRead = 0,
        kKindCloseFile = 1,
        kKindCloseAllFiles = 2,
    };

    AsyncReadRequest() { completion.Create(); }

    basic_string path;
    void* buffer = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    std::int32_t status = kStatusIdle;
    std::int32_t kind = kKindRead;
    bool waiting = false;
    EngineSemaphore completion;
};

// Reads byte ranges of files on the "AsyncReadManager" thread, keeping the last ten files it
// opened, so that loading never blocks on file access. Any thread may queue and wait; only the
// reader thread touches the files.
class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 10;

    // Null before Create and after Destroy.
    static AsyncReadManager* Instance();
    static void Create();
    // Serves the requests pending at that moment, then closes every cached file.
    static void Destroy();

    void Request(AsyncReadRequest& request);
    // Returns at once unless the request is queued.
    void WaitForRequest(AsyncReadRequest& request);
    // The request's status, read under the mutex that guards it, for callers that poll.
    std::int32_t GetStatus(const AsyncReadRequest& request);
    // Makes the reader drop its handle of the path; waited for.
    void CloseCachedFile(const char* path);

    AsyncReadManager();
    ~AsyncReadManager();

private:
    struct CachedFile
    {
        FileHandle* file = nullptr;
        basic_string path;
        std::int32_t lastUse = 0;
    };

    static void* ThreadEntry(void* manager);
    void Run();
    // Serves what is pending; false when nothing was.
    bool ServePendingBatch();
    void Serve(AsyncReadRequest& request);
    void Complete(AsyncReadRequest& request, std::int32_t status);
    FileHandle* FindOrOpen(const basic_string& path);
    void CloseCachedFiles(const basic_string* path);

    dynamic_array<AsyncReadRequest*> m_Pending;
    dynamic_array<AsyncReadRequest*> m_Serving;
    EngineMutex m_Mutex;
    EngineSemaphore m_Wake;
    EngineThread m_Thread;
    CachedFile m_Cache[kCachedFileCount];
    std::int32_t m_UseCounter = 0;
};
