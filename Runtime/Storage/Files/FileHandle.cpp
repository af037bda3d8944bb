#include "Runtime/Storage/Files/FileHandle.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/Files/FileUtilities.h"

#include <new>

namespace
{
constexpr int kRetryAttempts = 5;
constexpr double kRetryDelaySeconds = 0.2;

template <class T, class... Arguments>
T* NewResource(Arguments&&... arguments)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemResource, sizeof(T), alignof(T));
    return new (memory) T(static_cast<Arguments&&>(arguments)...);
}

template <class T>
void DeleteResource(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    VELTA_FREE(kMemResource, object);
    object = nullptr;
}
} // namespace

bool FileHandle::Open(const basic_string& path, std::uint32_t mode, std::uint32_t flags)
{
    Close();
    m_Path = FileSystemAbsolutePath(path);
    m_Entry = NewResource<FileEntry>(m_Path.c_str());
    m_File = NewResource<FileAccessor>();
    const int attempts = (flags & kOpenRetry) != 0 ? kRetryAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            ThreadSleepSeconds(kRetryDelaySeconds);
        if (m_File->OpenEntry(*m_Entry, static_cast<FileOpenMode>(mode), flags))
        {
            m_Position = 0;
            return true;
        }
    }
    Close();
    return false;
}

bool FileHandle::Close()
{
    bool closed = true;
    if (m_File != nullptr && !m_File->Close())
    {
        closed = false;
        ErrorString(basic_string("Closing file ") + m_Path);
    }
    DeleteResource(m_File);
    DeleteResource(m_Entry);
    m_State = 0;
    return closed;
}

std::uint64_t FileHandle::ReadAt(std::uint64_t offset, void* destination, std::uint64_t size)
{
    if (!IsOpen())
        return 0;
    std::uint64_t bytesRead = 0;
    m_File->ReadAt(offset, size, destination, &bytesRead);
    m_Position = offset + bytesRead;
    return bytesRead;
}

std::uint64_t FileHandle::Read(void* destination, std::uint64_t size)
{
    if (!IsOpen())
        return 0;
    std::uint64_t bytesRead = 0;
    m_File->Read(size, destination, &bytesRead);
    m_Position += bytesRead;
    return bytesRead;
}

bool FileHandle::Write(const void* data, std::uint64_t size)
{
    if (!IsOpen())
        return false;
    std::uint64_t bytesWritten = 0;
    m_File->Write(size, data, &bytesWritten);
    m_Position += bytesWritten;
    return bytesWritten == size;
}

bool FileHandle::Lock(std::uint32_t mode)
{
    if (!IsOpen())
        return false;
    FileEntry& entry = m_File->Entry();
    return entry.Handler() != nullptr &&
           entry.Handler()->Lock(entry, static_cast<FileLockKind>(mode));
}

std::uint64_t FileHandle::GetFileLength()
{
    return m_Entry != nullptr ? m_Entry->Size() : 0;
}
