#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>

class FileSystemHandler;
class ArchiveFileSystem;
class HandlerChain;
class LocalFileSystemPosix;
class MemoryFileSystem;

// Decides which handler serves a path: the registered handlers, last registered first, then
// the default handler (the local file system). It owns the local handler and answers the path
// questions that belong to no single entry. Any thread may route paths; registering and
// removing handlers excludes the readers.
class FileSystemRegistry
{
public:
    // Creates the process-wide registry (once) and returns it.
    static FileSystemRegistry* Create();
    static void Destroy();

    FileSystemRegistry(const FileSystemRegistry&) = delete;
    FileSystemRegistry& operator=(const FileSystemRegistry&) = delete;

    FileSystemHandler* HandlerForPath(const char* path);
    // False for null or an already registered handler.
    bool AddHandler(FileSystemHandler* handler);
    // Keeps the order of the others; false when not registered.
    bool RemoveHandler(FileSystemHandler* handler);

    // The memory file system ("mem:/") is routed to from the first acquire until the matching
    // last release.
    MemoryFileSystem* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();

    // Mounts the player data archive at archivePath with its files under dataFolder; from then
    // on the archive is asked before the local file system. False (with a console message)
    // when the archive is missing or cannot be read.
    bool InstallPlayerDataArchive(const char* dataFolder, const char* archivePath);

    // The path itself when a registered handler calls it absolute, else the local handler's
    // absolute form.
    basic_string AbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, dynamic_array<DirectoryEntry>& entries, bool recursive,
                   std::uint32_t flags);

    basic_string CurrentDirectory() const;
    // Returns the previous current directory; keeps at most 1039 characters.
    basic_string SetCurrentDirectory(const char* path);

    LocalFileSystemPosix& Local() { return *m_LocalHandler; }
    // The handler of paths that no registered handler accepts.
    FileSystemHandler* DefaultHandler() const { return m_DefaultHandler; }
    basic_string LastErrorText();
    bool FreeDiskSpace(const char* path, std::uint64_t* bytes);

private:
    FileSystemRegistry();
    ~FileSystemRegistry();

    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemPosix* m_LocalHandler;
    MemoryFileSystem* m_MemoryFileSystem;
    ArchiveFileSystem* m_PlayerDataArchive = nullptr;
    HandlerChain* m_Chain = nullptr;
    dynamic_array<FileSystemHandler*> m_Handlers;
    mutable std::shared_mutex m_Lock;
    // Taken before m_Lock, never inside it.
    std::mutex m_MemoryMountMutex;
    int m_MemoryMountCount = 0;
};

// The process-wide registry; null before creation.
FileSystemRegistry* FileSystemInstance();
