#include "Runtime/Storage/FileSystem/FileEntry.h"

#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <cstring>

void FileEntry::CopyPath(const char* path, bool convertBackslashes)
{
    if (path == nullptr)
        path = "";
    const std::size_t length = strnlen(path, kMaxPathLength);
    std::memcpy(m_Path, path, length);
    m_Path[length] = '\0';
    if (convertBackslashes)
        for (std::size_t i = 0; i < length; ++i)
            if (m_Path[i] == '\\')
                m_Path[i] = '/';
}

void FileEntry::FromPath(const char* path)
{
    Clear();
    m_Handle = nullptr;
    SetPath(path);
}

void FileEntry::SetPath(const char* path)
{
    Detach();
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_Handle = nullptr;
    m_Error = kFileSystemErrorNone;
    CopyPath(path, true);
    // A path too long for the entry keeps its first characters, but no handler: operating on
    // the shortened path would reach another file (a recursive delete, its parent folder).
    if (path != nullptr && strnlen(path, kMaxPathLength + 1) > kMaxPathLength)
    {
        m_Error = kFileSystemErrorFailure;
        return;
    }
    FileSystemRegistry* registry = FileSystemInstance();
    FileSystemHandler* handler =
        registry != nullptr ? registry->HandlerForPath(path != nullptr ? path : "") : nullptr;
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

void FileEntry::Assign(const FileEntry& other)
{
    if (this == &other)
        return;
    Detach();
    AdoptHandlers(other);
}

void FileEntry::AdoptHandlers(const FileEntry& other)
{
    CopyPath(other.m_Path, false);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    m_Error = kFileSystemErrorNone;
    m_Handle = nullptr;
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
    // An entry over an open file keeps its accessor handler though it has no path handler.
    m_AccessorHandler = other.m_AccessorHandler;
}

void FileEntry::Detach()
{
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
}

void FileEntry::Clear()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_Error = kFileSystemErrorNone;
}

bool FileEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(m_Path);
}

bool FileEntry::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

bool FileEntry::CreateFile()
{
    return m_Handler != nullptr && m_Handler->CreateFile(*this);
}

bool FileEntry::MakeDirectory()
{
    return m_Handler != nullptr && m_Handler->MakeDirectory(*this);
}

bool FileEntry::Delete(bool recursive)
{
    return m_Handler != nullptr && m_Handler->Delete(*this, recursive);
}

bool FileEntry::SetFlags(std::uint32_t clearMask, std::uint32_t setMask)
{
    return m_Handler != nullptr && m_Handler->SetEntryFlags(*this, clearMask, setMask);
}

bool FileEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

std::uint64_t FileEntry::Size()
{
    return m_AccessorHandler != nullptr ? m_AccessorHandler->Size(*this) : 0;
}

bool FileEntry::LockInto(FileLockKind kind, FileAccessor* accessor)
{
    if (m_Handler == nullptr || !m_Handler->Lock(*this, kind))
        return false;
    if (accessor != nullptr)
    {
        accessor->Entry().Assign(*this);
        accessor->Entry().SetHandle(m_Handle);
    }
    return true;
}

const char* FileNameOfPath(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}
