// The serialized files behind the persistent manager's file indexes: found through path remaps,
// opened on demand with their sidecar resource images, loaded explicitly from another location
// (asset bundles), and closed again one by one or when unused.
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/PersistentManager/FileTable.h"
#include "Runtime/Storage/Serialization/ResourceImage.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <algorithm>

namespace
{
constexpr const char* kBuiltinResourcePaths[] = {"library/velta default resources",
                                                 "library/velta editor resources"};

unsigned char FoldAscii(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Byte-wise after folding 'A'..'Z'; at a common prefix the shorter string is smaller.
int CompareFolded(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsBuiltinResourcePath(const std::string& path)
{
    for (const char* builtin : kBuiltinResourcePaths)
        if (CompareFolded(path, builtin) == 0)
            return true;
    return false;
}

bool IsRegularFile(const std::string& path)
{
    return !path.empty() && RegularFileExists(basic_string(path.c_str()));
}

// The "resG" and "res" sidecars beside the file, read whole; "resS" is streamed piecewise by
// its readers and never loaded here.
ResourceImageGroup LoadSidecarImages(const std::string& onDiskPath)
{
    ResourceImageGroup group;
    for (int slot : {ResourceImageGroup::kGPUResourceImage, ResourceImageGroup::kResourceImage})
    {
        const basic_string sidecar = PathWithExtension(basic_string(onDiskPath.c_str()),
                                                       ResourceImageGroup::kExtensions[slot]);
        if (RegularFileExists(sidecar))
            group.m_Images[slot] = new ResourceImage(sidecar);
    }
    return group;
}
} // namespace

StreamEntry& PersistentManager::StreamEntryForIndex(std::int32_t index)
{
    StreamEntry& entry = m_Streams[static_cast<std::size_t>(index)];
    if (entry.file != nullptr)
        return entry;
    const std::string path = IndexToPathName(index);
    if (path.empty())
        return entry;
    const std::string onDiskPath = RemapPath(path);
    if (!IsRegularFile(onDiskPath))
        return entry;
    const std::uint32_t options = IsBuiltinResourcePath(path) ? kBuiltinResourcesOption : 0;
    auto* file = new SerializedFile(kMemSerialization);
    entry.loadResult = file->InitializeRead(onDiskPath.c_str(), LoadSidecarImages(onDiskPath),
                                            kCacheBlockSize, options, 0, -1);
    if (entry.loadResult != kSerializedFileLoaded)
    {
        file->Release();
        return entry;
    }
    entry.file = file;
    RegisterExternalReferences(entry, index);
    return entry;
}

void PersistentManager::RegisterExternalReferences(StreamEntry& entry, std::int32_t index)
{
    const auto& externals = entry.file->Externals();
    for (std::size_t n = 1; n <= externals.size(); ++n)
    {
        FileIdentifier identifier;
        identifier.pathName = externals[n - 1].pathName;
        identifier.type = externals[n - 1].type;
        const std::int32_t global = InsertPathName(identifier, true);
        AssignInFileTable(m_GlobalToLocal[std::size_t(index)], global, std::int32_t(n));
        AssignInFileTable(m_LocalToGlobal[std::size_t(index)], std::int32_t(n), global);
    }
    AssignInFileTable(m_GlobalToLocal[std::size_t(index)], index, 0);
    AssignInFileTable(m_LocalToGlobal[std::size_t(index)], 0, index);
}

void PersistentManager::ReleaseFile(std::int32_t index)
{
    StreamEntry& entry = m_Streams[static_cast<std::size_t>(index)];
    if (entry.file != nullptr)
        entry.file->Release();
    entry.file = nullptr;
    m_GlobalToLocal[static_cast<std::size_t>(index)].clear();
    m_LocalToGlobal[static_cast<std::size_t>(index)].clear();
}

std::string PersistentManager::RemapPath(const std::string& path) const
{
    const auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path,
                                        [](const auto& remap, const std::string& key)
                                        { return CompareFolded(remap.first, key) < 0; });
    if (found != m_PathRemaps.end() && CompareFolded(found->first, path) == 0)
        return found->second;
    return FileSystemAbsolutePath(basic_string(path.c_str())).c_str();
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& onDiskPath)
{
    EngineMutexLock lock(m_Mutex);
    const auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path,
                                        [](const auto& remap, const std::string& key)
                                        { return CompareFolded(remap.first, key) < 0; });
    const bool exists = found != m_PathRemaps.end() && CompareFolded(found->first, path) == 0;
    if (onDiskPath.empty())
    {
        if (exists)
            m_PathRemaps.erase(found);
        return;
    }
    if (!exists)
        m_PathRemaps.insert(found, std::make_pair(path, onDiskPath));
}

bool PersistentManager::LoadExternalStream(const std::string& path, const std::string& onDiskPath,
                                           std::uint32_t options, std::uint32_t offset,
                                           std::int64_t size)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    StreamEntry& entry = m_Streams[static_cast<std::size_t>(index)];
    if (entry.file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsRegularFile(onDiskPath))
        return false;
    auto* file = new SerializedFile(kMemSerialization);
    entry.loadResult = file->InitializeRead(onDiskPath.c_str(), ResourceImageGroup(),
                                            kCacheBlockSize, options, offset, size);
    if (entry.loadResult != kSerializedFileLoaded)
    {
        file->Release();
        return false;
    }
    file->SetExternallyLoaded(true);
    entry.file = file;
    RegisterExternalReferences(entry, index);
    EngineMutexLock streamLock(m_StreamSetMutex);
    m_StreamPaths.insert(path);
    return true;
}

void PersistentManager::UnloadStream(const std::string& path, bool freeDestroyedList)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, false);
    if (index == -1 || m_Streams[static_cast<std::size_t>(index)].file == nullptr)
        return;
    if (freeDestroyedList)
        m_Streams[static_cast<std::size_t>(index)].destroyedObjects.reset();
    ReleaseFile(index);
    EngineMutexLock streamLock(m_StreamSetMutex);
    m_StreamPaths.erase(path);
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    EngineMutexLock streamLock(m_StreamSetMutex);
    return m_StreamPaths.count(path) != 0;
}

SerializedFile* PersistentManager::SerializedFileForPath(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    return StreamEntryForIndex(index).file;
}

bool PersistentManager::IsFileLoaded(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, false);
    return index != -1 && m_Streams[static_cast<std::size_t>(index)].file != nullptr;
}

bool PersistentManager::IsFileKept(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, false);
    if (index == -1)
        return false;
    const StreamEntry& entry = m_Streams[static_cast<std::size_t>(index)];
    return entry.file != nullptr &&
           (entry.file->IsExternallyLoaded() || entry.HasDestroyedObjects());
}

SerializedFile* PersistentManager::SerializedFileForLocation(std::int32_t fileIndex,
                                                             std::int64_t localIdentifier)
{
    if (!IsValidIndex(fileIndex))
        return nullptr;
    StreamEntry& entry = StreamEntryForIndex(fileIndex);
    if (entry.file == nullptr || !entry.file->HasObject(localIdentifier))
        return nullptr;
    if (entry.destroyedObjects)
    {
        const std::vector<std::int64_t>& destroyed = *entry.destroyedObjects;
        if (std::find(destroyed.begin(), destroyed.end(), localIdentifier) != destroyed.end())
            return nullptr;
    }
    return entry.file;
}

int PersistentManager::UnloadUnusedSerializedFiles()
{
    EngineMutexLock lock(m_Mutex);
    int closed = 0;
    int kept = 0;
    for (std::size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& entry = m_Streams[i];
        if (entry.file == nullptr)
            continue;
        if (entry.file->IsExternallyLoaded() || entry.HasDestroyedObjects())
        {
            ++kept;
            continue;
        }
        entry.destroyedObjects.reset();
        ReleaseFile(static_cast<std::int32_t>(i));
        ++closed;
    }
    PrintfToConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n",
                    closed, kept);
    return closed;
}

std::string PersistentManager::LoadErrorMessage(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    int result = kSerializedFileInvalid;
    if (index != -1)
    {
        const StreamEntry& entry = StreamEntryForIndex(index);
        if (entry.file != nullptr)
            result = kSerializedFileLoaded;
        else if (!IsRegularFile(RemapPath(path)))
            return FormatString("The file '%s' is missing.", path.c_str()).c_str();
        else
            result = entry.loadResult;
    }
    if (result == kSerializedFileNewerFormat)
        return FormatString("Failed to load '%s' because its serialized file version is higher "
                            "than what this version of Velta supports.",
                            path.c_str())
            .c_str();
    if (result == kSerializedFileInvalid)
        return FormatString("Unknown error occurred while loading '%s'.", path.c_str()).c_str();
    return std::string();
}

void PersistentManager::CollectObjectIdsInFile(const std::string& path,
                                               std::vector<std::int64_t>& out)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    StreamEntry& entry = StreamEntryForIndex(index);
    if (entry.file == nullptr)
        return;
    const std::size_t first = out.size();
    entry.file->CollectLoadableObjectIds(out);
    if (!entry.HasDestroyedObjects())
        return;
    const std::vector<std::int64_t>& destroyed = *entry.destroyedObjects;
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                             [&](std::int64_t id) {
                                 return std::find(destroyed.begin(), destroyed.end(), id) !=
                                        destroyed.end();
                             }),
              out.end());
}

void PersistentManager::CollectObjectIdsAndTypesInFile(const std::string& path,
                                                       std::vector<std::int64_t>& ids,
                                                       std::vector<const TypeRecord*>& types)
{
    EngineMutexLock lock(m_Mutex);
    const std::size_t first = ids.size();
    CollectObjectIdsInFile(path, ids);
    SerializedFile* file = m_Streams[static_cast<std::size_t>(PathNameToIndex(path, true))].file;
    for (std::size_t i = first; i < ids.size(); ++i)
        types.push_back(file != nullptr ? file->ObjectTypeRecordUnchecked(ids[i]) : nullptr);
}
