#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/MemoryFiles/MemoryFile.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileEntry.h"
#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"

#include <cstring>
#include <vector>

namespace
{
template <class T, class... Args>
T* NewWithFileLabel(Args&&... args)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(T), alignof(T));
    return new (memory) T(static_cast<Args&&>(args)...);
}

template <class T>
void DeleteWithFileLabel(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    VELTA_FREE(kMemFile, object);
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

// The key lies below the directory key: it continues with '/' after it (every non-empty key
// lies below the root's empty key).
bool IsBelow(const std::string& key, const std::string& directoryKey)
{
    if (directoryKey.empty())
        return !key.empty();
    return key.size() > directoryKey.size() &&
           key.compare(0, directoryKey.size(), directoryKey) == 0 &&
           key[directoryKey.size()] == '/';
}

MemoryFileData* NewFileData()
{
    return MemoryFileData::Create<MultiBlocksMemoryFileData>(
        kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

void CopyCut(char* destination, const std::string& text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), kFileEntryPathCapacity - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* root) : m_Root(root != nullptr ? root : "")
{
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.pop_back();
    m_Entries.emplace(std::string(), NewWithFileLabel<MemoryFileEntry>());
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Entries)
    {
        if (item.second->data != nullptr)
            item.second->data->Release();
        DeleteWithFileLabel(item.second);
    }
}

std::string MemoryFileSystem::RelativePath(const char* path) const
{
    if (path == nullptr)
        return std::string();
    if (const char* found = m_Root.empty() ? nullptr : std::strstr(path, m_Root.c_str()))
        path = found + m_Root.size();
    while (*path == '/')
        ++path;
    std::string relative(path);
    if (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    return relative;
}

std::string MemoryFileSystem::KeyOf(const char* path) const
{
    return LowerCase(RelativePath(path));
}

MemoryFileEntry* MemoryFileSystem::Find(const char* path)
{
    auto found = m_Entries.find(KeyOf(path));
    return found != m_Entries.end() ? found->second : nullptr;
}

MemoryFileEntry* MemoryFileSystem::FindOrCreate(const char* path)
{
    const std::string relative = RelativePath(path);
    const std::string key = LowerCase(relative);
    auto found = m_Entries.find(key);
    if (found != m_Entries.end())
        return found->second;
    auto* record = NewWithFileLabel<MemoryFileEntry>();
    if (relative != key)
        record->givenPath = relative;
    m_Entries.emplace(key, record);
    return record;
}

void MemoryFileSystem::DestroyEntry(EntryMap::iterator position)
{
    if (position->second->data != nullptr)
        position->second->data->Release();
    DeleteWithFileLabel(position->second);
    m_Entries.erase(position);
}

bool MemoryFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && !m_Root.empty() && std::strstr(path, m_Root.c_str()) != nullptr;
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

basic_string MemoryFileSystem::AbsolutePath(const char* path)
{
    return AppendPathName(basic_string(m_Root.c_str()), basic_string(path != nullptr ? path : ""));
}

void MemoryFileSystem::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

MemoryFileEntry* MemoryFileSystem::OpenEntryFile(const char* path, FileOpenMode mode,
                                                 MemoryFile** file)
{
    *file = nullptr;
    if (mode == kFileOpenRead)
    {
        MemoryFileEntry* record = Find(path);
        if (record == nullptr || record->state == MemoryFileEntry::kStateWriting)
            return nullptr;
        record->state = MemoryFileEntry::kStateReading;
        *file = NewWithFileLabel<MemoryFile>(kMemFile, record->data, kFileOpenRead);
        return record;
    }

    MemoryFileEntry* record = Find(path);
    if (record == nullptr)
    {
        record = FindOrCreate(path);
        record->data = NewFileData();
    }
    if (record->data == nullptr || record->state == MemoryFileEntry::kStateWriting)
        return nullptr;
    if (record->copyOnWrite)
    {
        if (MemoryFileData* clone = record->data->Clone())
        {
            record->data->Release();
            record->data = clone;
        }
        record->copyOnWrite = false;
    }
    record->state = MemoryFileEntry::kStateWriting;
    MemoryFile* opened = NewWithFileLabel<MemoryFile>(kMemFile, record->data, mode);
    if (mode == kFileOpenWrite && !opened->SetLength(0))
        opened->Close();
    if (mode == kFileOpenAppend && !opened->Seek(0, kSeekEnd))
        opened->Close();
    *file = opened;
    return record;
}

bool MemoryFileSystem::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t)
{
    if (mode > kFileOpenAppend)
        return false;
    MemoryFile* file = nullptr;
    {
        EngineMutexLock lock(m_Mutex);
        MemoryFileEntry* record = OpenEntryFile(entry.Path(), mode, &file);
        if (file != nullptr && !file->IsOpen() && record->state == MemoryFileEntry::kStateWriting)
            record->state = MemoryFileEntry::kStateIdle;
    }
    if (file == nullptr)
        return false;
    if (!file->IsOpen())
    {
        DeleteWithFileLabel(file);
        entry.SetError(kFileSystemErrorFailure);
        return false;
    }
    SetOpenFile(entry, file);
    entry.SetHandlers(this, this);
    return true;
}

MemoryFile* MemoryFileSystem::OpenMemoryFile(FileEntry& entry)
{
    return static_cast<MemoryFile*>(OpenFile(entry));
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    if (MemoryFile* file = OpenMemoryFile(entry))
    {
        DeleteWithFileLabel(file);
        entry.SetError(kFileSystemErrorNone);
        entry.SetHandle(nullptr);
    }
    EngineMutexLock lock(m_Mutex);
    if (MemoryFileEntry* record = Find(entry.Path()))
        if (record->data == nullptr || record->data->RefCount() == 1)
            record->state = MemoryFileEntry::kStateIdle;
    return true;
}

std::uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    if (MemoryFile* file = OpenMemoryFile(entry))
        return file->Length();
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(entry.Path());
    return record != nullptr && record->data != nullptr ? record->data->Length() : 0;
}

bool MemoryFileSystem::ParentDirectory(const char* path, basic_string& parent)
{
    parent = PathParent(basic_string(path != nullptr ? path : ""));
    EngineMutexLock lock(m_Mutex);
    return Find(parent.c_str()) != nullptr;
}

const char* MemoryFileSystem::FileNamePart(const char* path)
{
    return FileNameOfPath(path);
}

bool MemoryFileSystem::IsDirectory(const char* path)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(path);
    return record != nullptr && record->data == nullptr;
}

bool MemoryFileSystem::IsHiddenEntry(const char* path)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(path);
    return record != nullptr && (record->flags & MemoryFileEntry::kFlagHidden) != 0;
}

FileTimestamp MemoryFileSystem::LastModified(const char* path)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(path);
    return record != nullptr ? record->modified : FileTimestamp();
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(entry.Path());
    return record != nullptr && record->data != nullptr &&
           record->state == MemoryFileEntry::kStateWriting;
}

bool MemoryFileSystem::SetEntryFlags(FileEntry& entry, std::uint32_t clearMask,
                                     std::uint32_t setMask)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* record = Find(entry.Path());
    if (record == nullptr)
        return false;
    record->flags = setMask | (record->flags & ~clearMask);
    return true;
}

bool MemoryFileSystem::CreateFile(FileEntry& entry)
{
    EngineMutexLock lock(m_Mutex);
    if (Find(entry.Path()) != nullptr)
        return false;
    FindOrCreate(entry.Path())->data = NewFileData();
    return true;
}

bool MemoryFileSystem::MakeDirectory(FileEntry& entry)
{
    EngineMutexLock lock(m_Mutex);
    if (Find(entry.Path()) != nullptr)
        return false;
    FindOrCreate(entry.Path());
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    EngineMutexLock lock(m_Mutex);
    const std::string key = KeyOf(entry.Path());
    if (key.empty())
        return false;
    auto position = m_Entries.find(key);
    if (position == m_Entries.end())
        return false;
    if (position->second->data == nullptr)
    {
        std::vector<EntryMap::iterator> below;
        for (auto next = std::next(position);
             next != m_Entries.end() && next->first.compare(0, key.size(), key) == 0; ++next)
            if (IsBelow(next->first, key))
                below.push_back(next);
        if (!below.empty() && !recursive)
            return false;
        for (EntryMap::iterator item : below)
            DestroyEntry(item);
    }
    DestroyEntry(position);
    return true;
}

bool MemoryFileSystem::Lock(FileEntry&, FileLockKind)
{
    EngineMutexLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(FileEntry&)
{
    EngineMutexLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::CopyFile(FileEntry& from, FileEntry& to)
{
    EngineMutexLock lock(m_Mutex);
    MemoryFileEntry* source = Find(from.Path());
    if (source == nullptr || source->data == nullptr ||
        source->state == MemoryFileEntry::kStateWriting)
        return false;
    // A destination held open for writing would lose what its writer writes and, sharing the
    // source's bytes afterwards, would never be seen as closed again.
    MemoryFileEntry* existing = Find(to.Path());
    if (existing != nullptr && existing != source &&
        existing->state == MemoryFileEntry::kStateWriting)
        return false;
    MemoryFileEntry* destination = FindOrCreate(to.Path());
    if (destination == source)
        return true;
    if (destination->data != nullptr)
        destination->data->Release();
    source->data->Retain();
    destination->data = source->data;
    // Both sides share the bytes until one of them is opened for writing; marking the source
    // too keeps a later write to it from showing through the copy.
    destination->copyOnWrite = true;
    source->copyOnWrite = true;
    return true;
}

bool MemoryFileSystem::MoveFile(FileEntry& from, FileEntry& to)
{
    EngineMutexLock lock(m_Mutex);
    const std::string sourceKey = KeyOf(from.Path());
    if (sourceKey.empty() || IsDirectory(to.Path()))
        return false;
    auto source = m_Entries.find(sourceKey);
    if (source == m_Entries.end())
        return false;
    const std::string destinationKey = KeyOf(to.Path());
    auto existing = m_Entries.find(destinationKey);
    if (existing != m_Entries.end() &&
        (existing == source || existing->second->state == MemoryFileEntry::kStateWriting))
        return false;

    // Moving an entry below itself would move it into the entries being moved.
    if (IsBelow(destinationKey, sourceKey))
        return false;

    std::vector<std::string> keys{sourceKey};
    if (source->second->data == nullptr)
        for (auto next = std::next(source);
             next != m_Entries.end() && next->first.compare(0, sourceKey.size(), sourceKey) == 0;
             ++next)
        {
            if (!IsBelow(next->first, sourceKey))
                continue;
            if (next->second->state == MemoryFileEntry::kStateWriting)
                return false;
            keys.push_back(next->first);
        }

    const std::string destinationPath = RelativePath(to.Path());
    for (const std::string& key : keys)
    {
        auto item = m_Entries.find(key);
        MemoryFileEntry* moved = item->second;
        const std::string& itemPath = moved->givenPath.empty() ? key : moved->givenPath;
        const std::string newPath = destinationPath + itemPath.substr(sourceKey.size());
        MemoryFileEntry* target = FindOrCreate(newPath.c_str());
        if (target->data != nullptr)
            target->data->Release();
        target->data = moved->data;
        target->modified = moved->modified;
        target->flags = moved->flags;
        target->copyOnWrite = moved->copyOnWrite;
        moved->data = nullptr;
        DestroyEntry(item);
    }
    return true;
}

bool MemoryFileSystem::EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                                          bool recursive, void*, std::uint32_t flags)
{
    EngineMutexLock lock(m_Mutex);
    const bool absolute = IsAbsolute(path);
    const std::string startKey = KeyOf(path);
    auto start = m_Entries.find(startKey);
    if (start == m_Entries.end())
        return false;
    const std::string prefix = absolute ? m_Root + "/" : std::string();
    const std::size_t childStart = startKey.empty() ? 0 : startKey.size() + 1;
    for (auto item = std::next(start);
         item != m_Entries.end() && item->first.compare(0, startKey.size(), startKey) == 0; ++item)
    {
        if (!IsBelow(item->first, startKey))
            continue;
        if (!recursive && item->first.find('/', childStart) != std::string::npos)
            continue;
        const MemoryFileEntry& record = *item->second;
        DirectoryEntry listed;
        CopyCut(listed.path, prefix + (record.givenPath.empty() ? item->first : record.givenPath));
        listed.isDirectory = record.data == nullptr ? 1 : 0;
        listed.modified = record.modified;
        if (IsSkippedByEnumerationFlags(FileNameOfPath(listed.path), listed, flags))
            continue;
        entries.PushBack(listed);
    }
    return true;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    EngineMutexLock lock(m_Mutex);
    return Find(entry.Path()) != nullptr;
}
