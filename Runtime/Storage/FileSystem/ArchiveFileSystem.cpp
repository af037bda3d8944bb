#include "Runtime/Storage/FileSystem/ArchiveFileSystem.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The open file record kept in the entry.
struct ArchiveOpenFile
{
    ArchiveStorageReader* reader;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t position;
};

ArchiveOpenFile* OpenFileOf(FileEntry& entry)
{
    return static_cast<ArchiveOpenFile*>(entry.Handle());
}

// The text after the prefix and a '/', or null when the text does not begin with both. A
// directory may be given with its trailing '/' (bundle mount folders are).
const char* AfterDirectory(const char* path, const basic_string& directory)
{
    if (directory.empty())
        return path;
    if (std::strncmp(path, directory.c_str(), directory.size()) != 0)
        return nullptr;
    if (directory[directory.size() - 1] == '/')
        return path + directory.size();
    if (path[directory.size()] != '/')
        return nullptr;
    return path + directory.size() + 1;
}
} // namespace

ArchiveFileSystem::ArchiveFileSystem(const char* root) : m_Root(root != nullptr ? root : "") {}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (ArchiveStorageReader* reader : m_Readers)
        reader->Release();
}

bool ArchiveFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    if (reader == nullptr)
        return false;
    std::lock_guard lock(m_Mutex);
    if (std::find(m_Readers.begin(), m_Readers.end(), reader) == m_Readers.end())
    {
        reader->Retain();
        m_Readers.push_back(reader);
    }
    return true;
}

void ArchiveFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    std::lock_guard lock(m_Mutex);
    auto found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (found == m_Readers.end())
        return;
    m_Readers.erase(found);
    reader->Release();
}

bool ArchiveFileSystem::HasMountedArchives()
{
    std::lock_guard lock(m_Mutex);
    return !m_Readers.empty();
}

bool ArchiveFileSystem::FindNode(const char* path, ArchiveStorageReader** reader,
                                 std::uint64_t* offset, std::uint64_t* size)
{
    if (!HandlesPath(path))
        return false;
    const char* relative = path + m_Root.size();
    while (*relative == '/')
        ++relative;
    std::lock_guard lock(m_Mutex);
    // A node path that several mounted archives share names the one mounted last.
    for (auto it = m_Readers.rbegin(); it != m_Readers.rend(); ++it)
    {
        ArchiveStorageReader* candidate = *it;
        const char* nodePath = AfterDirectory(relative, candidate->GetMountPoint());
        if (nodePath == nullptr)
            continue;
        for (const ArchiveStorageNode& node : candidate->GetNodes())
        {
            if (!node.m_Path.Equals(nodePath) || (node.m_Flags & kNodeDirectory) != 0)
                continue;
            candidate->Retain();
            *reader = candidate;
            *offset = node.m_Offset;
            *size = node.m_Size;
            return true;
        }
    }
    return false;
}

bool ArchiveFileSystem::HandlesPath(const char* path)
{
    if (path == nullptr || std::strncmp(path, m_Root.c_str(), m_Root.size()) != 0)
        return false;
    // A root of /app/Data does not serve /app/DataOther.
    const char next = path[m_Root.size()];
    return m_Root.empty() || m_Root[m_Root.size() - 1] == '/' || next == '\0' || next == '/';
}

basic_string ArchiveFileSystem::AbsolutePath(const char* path)
{
    if (HandlesPath(path))
        return basic_string(path);
    return AppendPathName(m_Root, basic_string(path != nullptr ? path : ""));
}

void ArchiveFileSystem::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool ArchiveFileSystem::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t)
{
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (mode != kFileOpenRead || !FindNode(entry.Path(), &reader, &offset, &size))
        return false;
    // Every open file holds one open of the archive, which may have been closed after mounting.
    if (!reader->OpenFile())
    {
        reader->Release();
        return false;
    }
    void* memory =
        VELTA_MALLOC_ALIGNED(kMemFile, sizeof(ArchiveOpenFile), alignof(ArchiveOpenFile));
    entry.SetHandle(new (memory) ArchiveOpenFile{reader, offset, size, 0});
    entry.SetHandlers(this, this);
    return true;
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    ArchiveOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    file->reader->CloseFile();
    file->reader->Release();
    VELTA_FREE(kMemFile, file);
    entry.SetHandle(nullptr);
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                               void* buffer, std::uint64_t* bytesRead)
{
    ArchiveOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    std::uint64_t got = 0;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (offset > file->size)
        return false;
    const std::uint64_t count = std::min(size, file->size - offset);
    if (count > 0 && !file->reader->Read(file->offset + offset, count, buffer, &got))
    {
        file->position = offset;
        return false;
    }
    if (bytesRead != nullptr)
        *bytesRead = got;
    file->position = offset + got;
    return true;
}

bool ArchiveFileSystem::Read(FileEntry& entry, std::uint64_t size, void* buffer,
                             std::uint64_t* bytesRead)
{
    ArchiveOpenFile* file = OpenFileOf(entry);
    return file != nullptr && ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin)
{
    ArchiveOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    std::int64_t target = offset;
    if (origin == kSeekCurrent && !OffsetSeekTarget(file->position, offset, false, &target))
        return false;
    // From the end the offset counts back, as for the engine's other open files.
    if (origin == kSeekEnd && !OffsetSeekTarget(file->size, offset, true, &target))
        return false;
    // The end itself stays a valid position (a read there gives 0 bytes), as for local files:
    // an archive read from a member may seek to a data area that is empty.
    if (target < 0 || static_cast<std::uint64_t>(target) > file->size)
        return false;
    file->position = static_cast<std::uint64_t>(target);
    return true;
}

std::uint64_t ArchiveFileSystem::Position(FileEntry& entry)
{
    ArchiveOpenFile* file = OpenFileOf(entry);
    return file != nullptr ? file->position : 0;
}

std::uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (ArchiveOpenFile* file = OpenFileOf(entry))
        return file->size;
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (!FindNode(entry.Path(), &reader, &offset, &size))
        return 0;
    reader->Release();
    return size;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (!FindNode(entry.Path(), &reader, &offset, &size))
        return false;
    reader->Release();
    return true;
}

bool ArchiveFileSystem::MoveFile(FileEntry& from, FileEntry&)
{
    from.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool ArchiveFileSystem::ExistsUnlessFlag(FileEntry& entry, std::uint32_t)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}
