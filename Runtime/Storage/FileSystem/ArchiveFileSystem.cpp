#include "Runtime/Storage/FileSystem/ArchiveFileSystem.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

namespace
{
ArchiveReadFile* OpenFileOf(FileEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.Handle());
}

// The key of a node: the reader's mount point (without a trailing '/') and '/', when it has one,
// then its prefix and the node's path.
basic_string NodeKey(const ArchiveStorageReader& reader, const ArchiveStorageNode& node)
{
    basic_string key;
    const basic_string& mountPoint = reader.GetMountPoint();
    std::size_t length = mountPoint.size();
    while (length > 0 && mountPoint[length - 1] == '/')
        --length;
    if (length > 0)
    {
        key.AssignChars(mountPoint.c_str(), length);
        key += "/";
    }
    key += reader.GetPrefix();
    key += node.m_Path.c_str();
    return key;
}

bool BeginsWith(const basic_string& text, const basic_string& prefix)
{
    return text.size() >= prefix.size() &&
           std::memcmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The text after the root, or null when the path does not begin with it at a path boundary: a
// root of /app/Data does not serve /app/DataOther.
const char* AfterRoot(const char* path, const basic_string& root)
{
    if (std::strncmp(path, root.c_str(), root.size()) != 0)
        return nullptr;
    const char next = path[root.size()];
    if (root.empty() || root[root.size() - 1] == '/' || next == '\0' || next == '/')
        return path + root.size();
    return nullptr;
}

const char* LastComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}
} // namespace

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, std::uint64_t offset,
                                 std::uint64_t size)
    : m_Reader(reader), m_Offset(offset), m_Size(size)
{
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(std::uint64_t offset, std::uint64_t size, void* buffer,
                             std::uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Reader == nullptr || offset > m_Size)
        return false;
    std::uint64_t got = 0;
    const std::uint64_t count = std::min(size, m_Size - offset);
    // At the member's end nothing is asked of the reader, which would fail there when the
    // member ends the archive's stream.
    if (count > 0 && !m_Reader->Read(m_Offset + offset, count, buffer, &got))
    {
        m_Position = offset;
        return false;
    }
    if (bytesRead != nullptr)
        *bytesRead = got;
    m_Position = offset + got;
    return true;
}

bool ArchiveReadFile::Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t target = offset;
    if (origin == kSeekCurrent && !OffsetSeekTarget(m_Position, offset, false, &target))
        return false;
    // From the end the offset counts back, as for the engine's other open files.
    if (origin == kSeekEnd && !OffsetSeekTarget(m_Size, offset, true, &target))
        return false;
    // The end itself stays a valid position (a read there gives 0 bytes), as for local files:
    // an archive read from a member may seek to a data area that is empty.
    if (target < 0 || static_cast<std::uint64_t>(target) > m_Size)
        return false;
    m_Position = static_cast<std::uint64_t>(target);
    return true;
}

std::size_t ArchiveFileSystem::PathHash::operator()(const basic_string& path) const
{
    return std::hash<std::string_view>()(std::string_view(path.c_str(), path.size()));
}

ArchiveFileSystem::ArchiveFileSystem(const char* root) : m_Root(root != nullptr ? root : "")
{
    m_MountedArchives.set_empty_key(basic_string());
    m_MountedArchives.set_deleted_key(basic_string("<>"));
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (ArchiveStorageReader* reader : m_Readers)
        reader->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* prefix)
{
    // The map's reserved keys cannot name an archive.
    if (archivePath == nullptr || *archivePath == '\0' || std::strcmp(archivePath, "<>") == 0)
        return false;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->ReadHeaderFromPath(archivePath, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->SetPrefix(basic_string(prefix != nullptr ? prefix : ""));
    {
        std::lock_guard lock(m_Mutex);
        if (!m_MountedArchives.insert({basic_string(archivePath), reader}).second)
        {
            reader->CloseFile();
            reader->Release();
            return false;
        }
        AddReaderNodes(reader);
    }
    reader->CloseFile();
    return true;
}

bool ArchiveFileSystem::UnmountArchive(const char* archivePath)
{
    if (archivePath == nullptr || *archivePath == '\0' || std::strcmp(archivePath, "<>") == 0)
        return false;
    std::lock_guard lock(m_Mutex);
    auto found = m_MountedArchives.find(basic_string(archivePath));
    if (found == m_MountedArchives.end())
        return false;
    ArchiveStorageReader* reader = found->second;
    m_MountedArchives.erase(found);
    RemoveReader(reader);
    return true;
}

bool ArchiveFileSystem::MountReader(ArchiveStorageReader* reader)
{
    if (reader == nullptr)
        return false;
    std::lock_guard lock(m_Mutex);
    if (std::find(m_Readers.begin(), m_Readers.end(), reader) == m_Readers.end())
    {
        reader->Retain();
        AddReaderNodes(reader);
    }
    return true;
}

void ArchiveFileSystem::UnmountReader(ArchiveStorageReader* reader)
{
    std::lock_guard lock(m_Mutex);
    for (auto it = m_MountedArchives.begin(); it != m_MountedArchives.end(); ++it)
    {
        if (it->second == reader)
        {
            m_MountedArchives.erase(it);
            break;
        }
    }
    RemoveReader(reader);
}

bool ArchiveFileSystem::HasMountedArchives()
{
    std::lock_guard lock(m_Mutex);
    return !m_Readers.empty();
}

void ArchiveFileSystem::AddReaderNodes(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    // A key that several mounted archives share names the node of the one mounted last.
    for (const ArchiveStorageNode& node : reader->GetNodes())
        m_Nodes[NodeKey(*reader, node)] = MountedNode{reader, &node};
}

void ArchiveFileSystem::RemoveReader(ArchiveStorageReader* reader)
{
    auto found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (found == m_Readers.end())
        return;
    m_Readers.erase(found);
    for (const ArchiveStorageNode& node : reader->GetNodes())
    {
        const basic_string key = NodeKey(*reader, node);
        auto entry = m_Nodes.find(key);
        if (entry == m_Nodes.end() || entry->second.reader != reader)
            continue;
        m_Nodes.erase(entry);
        // The key falls back to the same path in the latest archive still mounted, so that
        // removing a newer archive uncovers the member it was shadowing.
        for (auto other = m_Readers.rbegin(); other != m_Readers.rend(); ++other)
        {
            const ArchiveStorageNode* shadowed = nullptr;
            for (const ArchiveStorageNode& candidate : (*other)->GetNodes())
            {
                if (NodeKey(**other, candidate) == key)
                    shadowed = &candidate;
            }
            if (shadowed != nullptr)
            {
                m_Nodes[key] = MountedNode{*other, shadowed};
                break;
            }
        }
    }
    reader->Release();
}

const char* ArchiveFileSystem::RelativePath(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    const char* relative = AfterRoot(path, m_Root);
    // A path relative to the root (no leading '/', no scheme) names a key directly.
    if (relative == nullptr && path[0] != '/' && std::strchr(path, ':') == nullptr)
        relative = path;
    if (relative != nullptr)
    {
        while (*relative == '/')
            ++relative;
    }
    return relative;
}

const ArchiveFileSystem::MountedNode* ArchiveFileSystem::FindKey(const basic_string& key) const
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::IsFolderKey(const basic_string& key) const
{
    if (key.empty())
        return !m_Readers.empty();
    if (const MountedNode* mounted = FindKey(key))
        return (mounted->node->m_Flags & kNodeDirectory) != 0;
    // Keys below the folder sort right after key + "/".
    basic_string folder = key;
    folder += "/";
    auto below = m_Nodes.lower_bound(folder);
    return below != m_Nodes.end() && BeginsWith(below->first, folder);
}

bool ArchiveFileSystem::FindFileNode(const char* path, ArchiveStorageReader** reader,
                                     std::uint64_t* offset, std::uint64_t* size)
{
    const char* relative = RelativePath(path);
    if (relative == nullptr)
        return false;
    std::lock_guard lock(m_Mutex);
    const MountedNode* mounted = FindKey(basic_string(relative));
    if (mounted == nullptr || (mounted->node->m_Flags & kNodeDirectory) != 0)
        return false;
    mounted->reader->Retain();
    *reader = mounted->reader;
    *offset = mounted->node->m_Offset;
    *size = mounted->node->m_Size;
    return true;
}

bool ArchiveFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && AfterRoot(path, m_Root) != nullptr;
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

bool ArchiveFileSystem::ParentDirectory(const char* path, basic_string& parent)
{
    if (path == nullptr)
        return false;
    parent = PathParent(basic_string(path));
    return IsDirectory(parent.c_str());
}

bool ArchiveFileSystem::IsDirectory(const char* path)
{
    const char* relative = RelativePath(path);
    if (relative == nullptr)
        return false;
    basic_string key(relative);
    while (!key.empty() && key[key.size() - 1] == '/')
        key.Resize(key.size() - 1);
    std::lock_guard lock(m_Mutex);
    return IsFolderKey(key);
}

bool ArchiveFileSystem::EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                                           bool recursive, void*, std::uint32_t flags)
{
    const char* relative = RelativePath(path);
    if (relative == nullptr)
        return false;
    basic_string folder(relative);
    if (!folder.empty() && folder[folder.size() - 1] == '/')
        folder.Resize(folder.size() - 1);
    const bool absolute = IsAbsolute(path);
    std::size_t rootLength = m_Root.size();
    while (rootLength > 0 && m_Root[rootLength - 1] == '/')
        --rootLength;

    std::lock_guard lock(m_Mutex);
    if (!IsFolderKey(folder))
        return false;
    // Keys that begin with folder + "/" are adjacent in key order, from its lower bound on.
    basic_string below = folder;
    if (!below.empty())
        below += "/";
    for (auto it = m_Nodes.lower_bound(below); it != m_Nodes.end(); ++it)
    {
        const basic_string& key = it->first;
        if (!BeginsWith(key, below))
            break;
        if (!recursive && std::strchr(key.c_str() + below.size(), '/') != nullptr)
            continue;
        basic_string name;
        if (absolute && rootLength > 0)
        {
            name.AssignChars(m_Root.c_str(), rootLength);
            name += "/";
        }
        name += key;
        DirectoryEntry listed;
        // The entry keeps as much of the path as its buffer holds, always terminated.
        const std::size_t kept = std::min<std::size_t>(name.size(), kFileEntryPathCapacity - 1);
        std::memcpy(listed.path, name.c_str(), kept);
        listed.path[kept] = '\0';
        listed.isDirectory = (it->second.node->m_Flags & kNodeDirectory) != 0 ? 1 : 0;
        if (!IsSkippedByEnumerationFlags(LastComponent(name.c_str()), listed, flags))
            entries.PushBack(listed);
    }
    return true;
}

bool ArchiveFileSystem::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t)
{
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (mode != kFileOpenRead || !FindFileNode(entry.Path(), &reader, &offset, &size))
        return false;
    // Every open file holds one open of the archive, which may have been closed after mounting.
    if (!reader->OpenFile())
    {
        reader->Release();
        return false;
    }
    void* memory =
        VELTA_MALLOC_ALIGNED(kMemFile, sizeof(ArchiveReadFile), alignof(ArchiveReadFile));
    entry.SetHandle(new (memory) ArchiveReadFile(reader, offset, size));
    entry.SetHandlers(this, this);
    return true;
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    file->~ArchiveReadFile();
    VELTA_FREE(kMemFile, file);
    entry.SetHandle(nullptr);
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                               void* buffer, std::uint64_t* bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntry& entry, std::uint64_t size, void* buffer,
                             std::uint64_t* bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

std::uint64_t ArchiveFileSystem::Position(FileEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

std::uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (ArchiveReadFile* file = OpenFileOf(entry))
        return file->Length();
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (!FindFileNode(entry.Path(), &reader, &offset, &size))
        return 0;
    reader->Release();
    return size;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    ArchiveStorageReader* reader = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (!FindFileNode(entry.Path(), &reader, &offset, &size))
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
