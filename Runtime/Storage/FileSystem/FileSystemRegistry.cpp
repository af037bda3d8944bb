#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/FileSystem/ArchiveFileSystem.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/HandlerChain.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"

#include <cstring>
#include <mutex>
#include <new>

namespace
{
FileSystemRegistry* g_FileSystemRegistry = nullptr;
char g_CurrentDirectory[kFileEntryPathCapacity] = {};

void CopyPathText(char* buffer, const char* path)
{
    if (path == nullptr)
        path = "";
    const std::size_t length = strnlen(path, kFileEntryPathCapacity - 1);
    std::memcpy(buffer, path, length);
    buffer[length] = '\0';
}
} // namespace

FileSystemRegistry* FileSystemInstance()
{
    return g_FileSystemRegistry;
}

FileSystemRegistry* FileSystemRegistry::Create()
{
    if (g_FileSystemRegistry == nullptr)
    {
        void* memory =
            VELTA_MALLOC_ALIGNED(kMemFile, sizeof(FileSystemRegistry), alignof(FileSystemRegistry));
        g_FileSystemRegistry = new (memory) FileSystemRegistry();
    }
    return g_FileSystemRegistry;
}

void FileSystemRegistry::Destroy()
{
    if (g_FileSystemRegistry == nullptr)
        return;
    g_FileSystemRegistry->~FileSystemRegistry();
    VELTA_FREE(kMemFile, g_FileSystemRegistry);
    g_FileSystemRegistry = nullptr;
}

FileSystemRegistry::FileSystemRegistry() : m_Handlers(kMemFile)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(LocalFileSystemiPhone),
                                        alignof(LocalFileSystemiPhone));
    m_LocalHandler = new (memory) LocalFileSystemiPhone();
    m_DefaultHandler = m_LocalHandler;
    memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(MemoryFileSystem), alignof(MemoryFileSystem));
    m_MemoryFileSystem = new (memory) MemoryFileSystem("mem:/");
}

FileSystemRegistry::~FileSystemRegistry()
{
    m_MemoryFileSystem->~MemoryFileSystem();
    VELTA_FREE(kMemFile, m_MemoryFileSystem);
    if (m_PlayerDataArchive != nullptr)
    {
        m_PlayerDataArchive->~ArchiveFileSystem();
        VELTA_FREE(kMemFile, m_PlayerDataArchive);
    }
    delete m_Chain;
    m_LocalHandler->~LocalFileSystemPosix();
    VELTA_FREE(kMemFile, m_LocalHandler);
}

FileSystemHandler* FileSystemRegistry::HandlerForPath(const char* path)
{
    std::shared_lock lock(m_Lock);
    for (std::size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->HandlesPath(path))
            return m_Handlers[i];
    return m_DefaultHandler;
}

bool FileSystemRegistry::AddHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    std::unique_lock lock(m_Lock);
    for (FileSystemHandler* registered : m_Handlers)
        if (registered == handler)
            return false;
    m_Handlers.PushBack(handler);
    return true;
}

bool FileSystemRegistry::RemoveHandler(FileSystemHandler* handler)
{
    std::unique_lock lock(m_Lock);
    for (std::size_t i = 0; i < m_Handlers.size(); ++i)
    {
        if (m_Handlers[i] != handler)
            continue;
        for (std::size_t j = i + 1; j < m_Handlers.size(); ++j)
            m_Handlers[j - 1] = m_Handlers[j];
        m_Handlers.Resize(m_Handlers.size() - 1);
        return true;
    }
    return false;
}

bool FileSystemRegistry::InstallPlayerDataArchive(const char* dataFolder, const char* archivePath)
{
    FileEntry archiveEntry(archivePath);
    if (archiveEntry.Handler() == nullptr || !archiveEntry.Exists())
    {
        PrintfToConsole("Player data archive not found at `%s`, using local filesystem\n",
                        archivePath);
        return false;
    }
    {
        std::unique_lock lock(m_Lock);
        if (m_PlayerDataArchive == nullptr)
        {
            void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(ArchiveFileSystem),
                                                alignof(ArchiveFileSystem));
            m_PlayerDataArchive = new (memory) ArchiveFileSystem(dataFolder);
            m_Chain = new HandlerChain();
            m_Chain->AddHandler(m_LocalHandler);
            m_Chain->AddHandler(m_PlayerDataArchive);
            m_DefaultHandler = m_Chain;
        }
    }
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const bool headerRead = reader->ReadHeader(archiveEntry, 0) == 0;
    const bool mounted = headerRead && m_PlayerDataArchive->MountReader(reader);
    // Member files open the archive for as long as they are open; the open that reading the
    // header left ends here, so the archive file is not held for the life of the process.
    if (headerRead)
        reader->CloseFile();
    reader->Release();
    if (!mounted)
    {
        PrintfToConsole("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}

MemoryFileSystem* FileSystemRegistry::AcquireMemoryFileSystem()
{
    std::lock_guard lock(m_MemoryMountMutex);
    if (m_MemoryMountCount++ <= 0)
        AddHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystemRegistry::ReleaseMemoryFileSystem()
{
    std::lock_guard lock(m_MemoryMountMutex);
    if (m_MemoryMountCount-- == 1)
        RemoveHandler(m_MemoryFileSystem);
}

basic_string FileSystemRegistry::AbsolutePath(const char* path)
{
    {
        std::shared_lock lock(m_Lock);
        for (std::size_t i = m_Handlers.size(); i-- > 0;)
            if (m_Handlers[i]->IsAbsolute(path))
                return basic_string(path);
    }
    return m_LocalHandler->AbsolutePath(path);
}

bool FileSystemRegistry::IsAbsolutePath(const char* path)
{
    {
        std::shared_lock lock(m_Lock);
        for (std::size_t i = m_Handlers.size(); i-- > 0;)
            if (m_Handlers[i]->IsAbsolute(path))
                return true;
    }
    return m_LocalHandler->IsAbsolute(path);
}

bool FileSystemRegistry::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.Handler() != nullptr && entry.Handler()->Delete(entry, recursive);
}

bool FileSystemRegistry::Enumerate(const char* path, dynamic_array<DirectoryEntry>& entries,
                                   bool recursive, std::uint32_t flags)
{
    FileSystemHandler* handler = HandlerForPath(path);
    if (handler == nullptr)
        return false;
    std::uint64_t context = 0;
    return handler->EnumerateDirectory(path, entries, recursive, &context, flags);
}

basic_string FileSystemRegistry::CurrentDirectory() const
{
    return basic_string(g_CurrentDirectory);
}

basic_string FileSystemRegistry::SetCurrentDirectory(const char* path)
{
    basic_string previous(g_CurrentDirectory);
    CopyPathText(g_CurrentDirectory, path != nullptr ? path : "");
    return previous;
}

basic_string FileSystemRegistry::LastErrorText()
{
    return m_LocalHandler->LastErrorText();
}

bool FileSystemRegistry::FreeDiskSpace(const char* path, std::uint64_t* bytes)
{
    return m_LocalHandler->FreeDiskSpace(path, bytes);
}
