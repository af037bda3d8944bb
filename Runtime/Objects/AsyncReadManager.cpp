#include "Runtime/Objects/AsyncReadManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/FileHandle.h"

#include <new>

namespace
{
constexpr std::size_t kInitialRequestCapacity = 16;
AsyncReadManager* g_Instance = nullptr;
} // namespace

AsyncReadManager* AsyncReadManager::Instance()
{
    return g_Instance;
}

void AsyncReadManager::Create()
{
    if (g_Instance != nullptr)
        return;
    void* memory =
        VELTA_MALLOC_ALIGNED(kMemFile, sizeof(AsyncReadManager), alignof(AsyncReadManager));
    g_Instance = new (memory) AsyncReadManager();
}

void AsyncReadManager::Destroy()
{
    AsyncReadManager* manager = g_Instance;
    if (manager == nullptr)
        return;
    g_Instance = nullptr;
    manager->~AsyncReadManager();
    VELTA_FREE(kMemFile, manager);
}

AsyncReadManager::AsyncReadManager() : m_Pending(kMemFile), m_Serving(kMemFile)
{
    m_Pending.Reserve(kInitialRequestCapacity);
    m_Serving.Reserve(kInitialRequestCapacity);
    for (CachedFile& slot : m_Cache)
        slot.path = basic_string(kMemFile);
    m_Wake.Create();
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    m_Thread.RequestQuit();
    m_Wake.Signal();
    m_Thread.WaitForExit(1);
    CloseCachedFiles(nullptr);
    m_Wake.Destroy();
}

void AsyncReadManager::Request(AsyncReadRequest& request)
{
    {
        EngineMutexLock lock(m_Mutex);
        request.status = AsyncReadRequest::kStatusQueued;
        m_Pending.PushBack(&request);
    }
    m_Wake.Signal();
}

void AsyncReadManager::WaitForRequest(AsyncReadRequest& request)
{
    m_Mutex.Lock();
    if (request.status != AsyncReadRequest::kStatusQueued)
    {
        m_Mutex.Unlock();
        return;
    }
    request.waiting = true;
    m_Mutex.Unlock();
    request.completion.Wait();
    EngineMutexLock lock(m_Mutex);
    request.waiting = false;
}

std::int32_t AsyncReadManager::GetStatus(const AsyncReadRequest& request)
{
    EngineMutexLock lock(m_Mutex);
    return request.status;
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadRequest request;
    request.path = path != nullptr ? path : "";
    request.kind = AsyncReadRequest::kKindCloseFile;
    Request(request);
    WaitForRequest(request);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->Run();
    return nullptr;
}

// Quit is checked after serving, and only once nothing is pending, so that every request made
// before Destroy is served: those pending when Destroy wakes the thread, and those that arrived
// while the thread served an earlier batch.
void AsyncReadManager::Run()
{
    for (;;)
    {
        m_Wake.Wait();
        while (ServePendingBatch())
        {
        }
        if (m_Thread.IsQuitRequested())
        {
            // Requests made before Destroy asked the thread to quit are visible now.
            while (ServePendingBatch())
            {
            }
            return;
        }
    }
}

bool AsyncReadManager::ServePendingBatch()
{
    {
        EngineMutexLock lock(m_Mutex);
        if (m_Pending.empty())
            return false;
        for (AsyncReadRequest* request : m_Pending)
            m_Serving.PushBack(request);
        m_Pending.Clear();
    }
    for (AsyncReadRequest* request : m_Serving)
        Serve(*request);
    m_Serving.Clear();
    return true;
}

void AsyncReadManager::Serve(AsyncReadRequest& request)
{
    switch (request.kind)
    {
    case AsyncReadRequest::kKindCloseAllFiles:
        CloseCachedFiles(nullptr);
        Complete(request, AsyncReadRequest::kStatusDone);
        return;
    case AsyncReadRequest::kKindCloseFile:
        CloseCachedFiles(&request.path);
        Complete(request, AsyncReadRequest::kStatusDone);
        return;
    case AsyncReadRequest::kKindRead:
    {
        FileHandle* file = FindOrOpen(request.path);
        const bool complete = file != nullptr && file->ReadAt(request.position, request.buffer,
                                                              request.size) == request.size;
        Complete(request,
                 complete ? AsyncReadRequest::kStatusDone : AsyncReadRequest::kStatusFailed);
        return;
    }
    default:
        Complete(request, AsyncReadRequest::kStatusFailed);
        return;
    }
}

void AsyncReadManager::Complete(AsyncReadRequest& request, std::int32_t status)
{
    EngineMutexLock lock(m_Mutex);
    request.status = status;
    if (request.waiting)
        request.completion.Signal();
}

FileHandle* AsyncReadManager::FindOrOpen(const basic_string& path)
{
    ++m_UseCounter;
    for (CachedFile& slot : m_Cache)
        if (slot.file != nullptr && slot.file->IsOpen() && slot.path == path)
        {
            slot.lastUse = m_UseCounter;
            return slot.file;
        }

    CachedFile* oldest = &m_Cache[0];
    for (CachedFile& slot : m_Cache)
        if (slot.lastUse < oldest->lastUse)
            oldest = &slot;
    if (oldest->file == nullptr)
    {
        void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(FileHandle), alignof(FileHandle));
        oldest->file = new (memory) FileHandle();
    }
    if (!oldest->file->Open(path, 0, 0))
    {
        VELTA_LOG_ENTRY(FormatString("Could not open file %s for read", path.c_str()),
                        kLogFlagError, 0);
        oldest->lastUse = 0;
        oldest->path = "";
        return nullptr;
    }
    oldest->path = path;
    oldest->lastUse = m_UseCounter;
    return oldest->file;
}

void AsyncReadManager::CloseCachedFiles(const basic_string* path)
{
    for (CachedFile& slot : m_Cache)
    {
        if (slot.file == nullptr || (path != nullptr && !(slot.path == *path)))
            continue;
        slot.file->~FileHandle();
        VELTA_FREE(kMemFile, slot.file);
        slot.file = nullptr;
        slot.path = "";
        slot.lastUse = 0;
    }
}
