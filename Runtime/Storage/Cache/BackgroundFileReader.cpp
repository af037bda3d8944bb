#include "Runtime/Storage/Cache/BackgroundFileReader.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Cache/BackgroundReadRequest.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include <cstring>
#include <new>

namespace
{
std::mutex g_ReaderLifetimeMutex;
BackgroundFileReader* g_Reader = nullptr;
int g_ReaderUsers = 0;
} // namespace

BackgroundFileReader& BackgroundFileReader::Acquire()
{
    std::lock_guard lock(g_ReaderLifetimeMutex);
    if (g_ReaderUsers++ == 0)
    {
        void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(BackgroundFileReader),
                                            alignof(BackgroundFileReader));
        g_Reader = new (memory) BackgroundFileReader();
    }
    return *g_Reader;
}

void BackgroundFileReader::Release()
{
    std::lock_guard lock(g_ReaderLifetimeMutex);
    if (g_ReaderUsers == 0 || --g_ReaderUsers != 0)
        return;
    g_Reader->~BackgroundFileReader();
    VELTA_FREE(kMemFile, g_Reader);
    g_Reader = nullptr;
}

BackgroundFileReader::BackgroundFileReader()
{
    m_Wake.Create();
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&BackgroundFileReader::ThreadEntry, this);
}

BackgroundFileReader::~BackgroundFileReader()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.Signal();
    m_Thread.WaitForExit(1);
    m_Wake.Destroy();
}

void BackgroundFileReader::Request(BackgroundReadRequest& request)
{
    {
        std::lock_guard lock(m_Mutex);
        request.status.store(kBackgroundReadInFlight);
        request.waiting = false;
        m_Queue.push_back(&request);
    }
    m_Wake.Signal();
}

void BackgroundFileReader::WaitForCompletion(BackgroundReadRequest& request)
{
    {
        std::lock_guard lock(m_Mutex);
        if (request.status.load() != kBackgroundReadInFlight)
            return;
        request.waiting = true;
    }
    request.semaphore.Wait();
}

void BackgroundFileReader::CloseFile(const char* path)
{
    BackgroundReadRequest request;
    request.kind = kBackgroundReadClosePath;
    request.path = path;
    Request(request);
    WaitForCompletion(request);
}

void* BackgroundFileReader::ThreadEntry(void* reader)
{
    static_cast<BackgroundFileReader*>(reader)->Serve();
    return nullptr;
}

void BackgroundFileReader::Serve()
{
    for (;;)
    {
        m_Wake.Wait();
        BackgroundReadRequest* request = nullptr;
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Queue.empty())
            {
                request = m_Queue.front();
                m_Queue.pop_front();
            }
            else if (m_Quit)
            {
                break;
            }
        }
        if (request != nullptr)
            Process(*request);
    }
    CloseFiles(nullptr);
}

void BackgroundFileReader::Process(BackgroundReadRequest& request)
{
    switch (request.kind)
    {
    case kBackgroundReadBytes:
        ReadBytes(request);
        return;
    case kBackgroundReadClosePath:
        CloseFiles(request.path.c_str());
        Finish(request, kBackgroundReadDone);
        return;
    case kBackgroundReadCloseAll:
        CloseFiles(nullptr);
        Finish(request, kBackgroundReadDone);
        return;
    }
}

void BackgroundFileReader::ReadBytes(BackgroundReadRequest& request)
{
    FileAccessor* file = OpenFileFor(request.path.c_str());
    if (file == nullptr)
    {
        ErrorString(FormatString("Could not open file %s for read", request.path.c_str()));
        Finish(request, kBackgroundReadFailed);
        return;
    }
    std::uint64_t bytesRead = 0;
    file->ReadAt(request.offset, request.size, request.buffer, &bytesRead);
    // A short read leaves zeros, not stale bytes, in what was not read.
    if (bytesRead < request.size)
        std::memset(static_cast<std::uint8_t*>(request.buffer) + bytesRead, 0,
                    request.size - bytesRead);
    Finish(request, bytesRead == request.size ? kBackgroundReadDone : kBackgroundReadFailed);
}

FileAccessor* BackgroundFileReader::OpenFileFor(const char* path)
{
    for (OpenFile& open : m_OpenFiles)
    {
        if (std::strcmp(open.file->Entry().Path(), path) == 0)
        {
            open.lastUse = ++m_UseCounter;
            return open.file;
        }
    }
    void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(FileAccessor), alignof(FileAccessor));
    FileAccessor* file = new (memory) FileAccessor();
    if (!file->Open(path, kFileOpenRead, 0))
    {
        file->~FileAccessor();
        VELTA_FREE(kMemFile, file);
        return nullptr;
    }
    if (static_cast<int>(m_OpenFiles.size()) == kMaxOpenFiles)
    {
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < m_OpenFiles.size(); ++i)
            if (m_OpenFiles[i].lastUse < m_OpenFiles[oldest].lastUse)
                oldest = i;
        m_OpenFiles[oldest].file->~FileAccessor();
        VELTA_FREE(kMemFile, m_OpenFiles[oldest].file);
        m_OpenFiles.erase(m_OpenFiles.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    m_OpenFiles.push_back({file, ++m_UseCounter});
    return file;
}

void BackgroundFileReader::CloseFiles(const char* pathOrAll)
{
    for (std::size_t i = m_OpenFiles.size(); i-- > 0;)
    {
        FileAccessor* file = m_OpenFiles[i].file;
        if (pathOrAll != nullptr && std::strcmp(file->Entry().Path(), pathOrAll) != 0)
            continue;
        file->~FileAccessor();
        VELTA_FREE(kMemFile, file);
        m_OpenFiles.erase(m_OpenFiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void BackgroundFileReader::Finish(BackgroundReadRequest& request, int status)
{
    std::lock_guard lock(m_Mutex);
    request.status.store(status);
    if (request.waiting)
    {
        request.waiting = false;
        request.semaphore.Signal();
    }
}
