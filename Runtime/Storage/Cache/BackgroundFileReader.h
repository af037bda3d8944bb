#pragma once

#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <deque>
#include <mutex>
#include <vector>

struct BackgroundReadRequest;
class FileAccessor;

// One background thread that serves read requests of the file cachers in order, keeping up to
// ten files open (the least recently used one is closed for a new one). The thread runs while
// some user holds the reader: the first Acquire starts it, the last Release stops it.
class BackgroundFileReader
{
public:
    static constexpr int kMaxOpenFiles = 10;

    static BackgroundFileReader& Acquire();
    static void Release();

    // Marks the request in flight and queues it.
    void Request(BackgroundReadRequest& request);
    // Returns once the request is no longer in flight.
    void WaitForCompletion(BackgroundReadRequest& request);
    // A close request for the path, waited for.
    void CloseFile(const char* path);

private:
    struct OpenFile
    {
        FileAccessor* file;
        unsigned long long lastUse;
    };

    BackgroundFileReader();
    ~BackgroundFileReader();

    static void* ThreadEntry(void* reader);
    void Serve();
    void Process(BackgroundReadRequest& request);
    void ReadBytes(BackgroundReadRequest& request);
    FileAccessor* OpenFileFor(const char* path);
    void CloseFiles(const char* pathOrAll);
    void Finish(BackgroundReadRequest& request, int status);

    std::mutex m_Mutex;
    std::deque<BackgroundReadRequest*> m_Queue;
    EngineSemaphore m_Wake;
    EngineThread m_Thread;
    bool m_Quit = false;
    std::vector<OpenFile> m_OpenFiles;
    unsigned long long m_UseCounter = 0;
};
