#pragma once

#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

// A file-system registry with the memory file system, for the span of one input.
class MemoryFileSystemFuzzScope
{
public:
    MemoryFileSystemFuzzScope() : m_CreatedRegistry(FileSystemInstance() == nullptr)
    {
        if (m_CreatedRegistry)
            FileSystemRegistry::Create();
        FileSystemInstance()->AcquireMemoryFileSystem();
    }
    ~MemoryFileSystemFuzzScope()
    {
        FileSystemInstance()->ReleaseMemoryFileSystem();
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }
    MemoryFileSystemFuzzScope(const MemoryFileSystemFuzzScope&) = delete;
    MemoryFileSystemFuzzScope& operator=(const MemoryFileSystemFuzzScope&) = delete;

private:
    bool m_CreatedRegistry;
};
