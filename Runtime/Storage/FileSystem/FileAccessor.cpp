#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include "Runtime/Storage/FileSystem/FileAccessorHandler.h"

FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const char* path, FileOpenMode mode, std::uint32_t flags)
{
    return OpenEntry(FileEntry(path), mode, flags);
}

bool FileAccessor::OpenEntry(const FileEntry& entry, FileOpenMode mode, std::uint32_t flags)
{
    // A file still open from an earlier open would be lost with its handle, and would keep
    // holding the file (a memory file stays open for writing).
    if (m_IsOpen && m_Entry.Handle() != nullptr && m_Entry.AccessorHandler() != nullptr &&
        &entry != &m_Entry)
        m_Entry.AccessorHandler()->Close(m_Entry);
    m_Entry.Assign(entry);
    m_Entry.SetHandle(nullptr);
    m_IsOpen = true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}

bool FileAccessor::Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(std::uint64_t size, const void* data, std::uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::ReadAt(std::uint64_t offset, std::uint64_t size, void* buffer,
                          std::uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, offset, size, buffer, bytesRead);
}

bool FileAccessor::WriteAt(std::uint64_t offset, std::uint64_t size, const void* data,
                           std::uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, offset, size, data, bytesWritten);
}

bool FileAccessor::Seek(std::int64_t offset, SeekOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

std::uint64_t FileAccessor::Position()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

bool FileAccessor::Truncate(std::uint64_t size)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Truncate(m_Entry, size);
}

std::uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}
