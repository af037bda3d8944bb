#include "Runtime/Storage/PersistentManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"

namespace
{
constexpr std::int32_t kFirstFileInstanceId = 2;
constexpr std::int32_t kFileInstanceIdStep = 2;

thread_local std::int32_t t_ActiveFileIndex = -1;

Object* FindMappedObject(std::int32_t instanceId)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}
} // namespace

PersistentManager::PersistentManager() : m_NextInstanceId(kFirstFileInstanceId) {}

std::int32_t PersistentManager::InsertFileIndexNoLock(const std::string& path)
{
    const auto found = m_FileIndexByPath.find(path);
    if (found != m_FileIndexByPath.end())
        return found->second;
    const std::int32_t index = static_cast<std::int32_t>(m_Files.size());
    m_Files.push_back(SerializedFileEntry{path, {}, {}});
    m_FileIndexByPath.emplace(path, index);
    return index;
}

std::int32_t PersistentManager::InsertFileIndex(const char* path)
{
    EngineMutexLock lock(m_Mutex);
    return InsertFileIndexNoLock(path != nullptr ? path : "");
}

bool PersistentManager::AddExternalReference(std::int32_t fileIndex, const char* referencedPath)
{
    EngineMutexLock lock(m_Mutex);
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= m_Files.size())
        return false;
    const std::int32_t referenced =
        InsertFileIndexNoLock(referencedPath != nullptr ? referencedPath : "");
    m_Files[static_cast<std::size_t>(fileIndex)].externalFileIndices.push_back(referenced);
    return true;
}

std::string PersistentManager::PathOfFile(std::int32_t fileIndex) const
{
    EngineMutexLock lock(m_Mutex);
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= m_Files.size())
        return std::string();
    return m_Files[static_cast<std::size_t>(fileIndex)].path;
}

void PersistentManager::SetActiveFileIndex(std::int32_t fileIndex)
{
    t_ActiveFileIndex = fileIndex;
}

std::int32_t PersistentManager::ActiveFileIndex() const
{
    return t_ActiveFileIndex;
}

std::int32_t PersistentManager::InstanceIdOfLocationNoLock(std::int32_t fileIndex,
                                                           std::int64_t localIdentifier)
{
    const auto key = std::make_pair(fileIndex, localIdentifier);
    const auto found = m_InstanceIdByLocation.find(key);
    if (found != m_InstanceIdByLocation.end())
        return found->second;
    const std::int32_t instanceId = m_NextInstanceId;
    m_NextInstanceId += kFileInstanceIdStep;
    m_InstanceIdByLocation.emplace(key, instanceId);
    m_LocationByInstanceId.emplace(instanceId,
                                   SerializedObjectLocation{fileIndex, localIdentifier});
    return instanceId;
}

std::int32_t PersistentManager::FileRefToInstanceId(const FileRef& reference)
{
    if (reference.m_FileID == 0 && reference.m_PathID == 0)
        return 0;
    EngineMutexLock lock(m_Mutex);
    const std::int32_t activeFile = t_ActiveFileIndex;
    if (activeFile < 0 || static_cast<std::size_t>(activeFile) >= m_Files.size())
        return 0;
    std::int32_t fileIndex = activeFile;
    if (reference.m_FileID != 0)
    {
        const std::vector<std::int32_t>& externals =
            m_Files[static_cast<std::size_t>(activeFile)].externalFileIndices;
        // A reference past the file's table (or negative) names no file: a corrupt reference
        // resolves to null instead of reading outside the table.
        if (reference.m_FileID < 0 ||
            static_cast<std::size_t>(reference.m_FileID) > externals.size())
            return 0;
        fileIndex = externals[static_cast<std::size_t>(reference.m_FileID - 1)];
    }
    return InstanceIdOfLocationNoLock(fileIndex, reference.m_PathID);
}

SerializedObjectLocation PersistentManager::InstanceIdToLocation(std::int32_t instanceId) const
{
    EngineMutexLock lock(m_Mutex);
    const auto found = m_LocationByInstanceId.find(instanceId);
    return found != m_LocationByInstanceId.end() ? found->second : SerializedObjectLocation{};
}

FileRef PersistentManager::InstanceIdToFileRef(std::int32_t instanceId) const
{
    const SerializedObjectLocation location = InstanceIdToLocation(instanceId);
    if (location.fileIndex < 0)
        return FileRef{};
    EngineMutexLock lock(m_Mutex);
    // Written into the active file, a reference to another file goes through that file's
    // external-reference table; without an active file the file index itself is stored.
    const std::int32_t activeFile = t_ActiveFileIndex;
    if (activeFile < 0 || static_cast<std::size_t>(activeFile) >= m_Files.size())
        return FileRef{location.fileIndex, location.localIdentifier};
    if (location.fileIndex == activeFile)
        return FileRef{0, location.localIdentifier};
    const std::vector<std::int32_t>& externals =
        m_Files[static_cast<std::size_t>(activeFile)].externalFileIndices;
    for (std::size_t i = 0; i < externals.size(); ++i)
        if (externals[i] == location.fileIndex)
            return FileRef{static_cast<std::int32_t>(i + 1), location.localIdentifier};
    return FileRef{};
}

std::int32_t PersistentManager::InstanceIdOfFileObject(const char* path,
                                                       std::int64_t localIdentifier)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t fileIndex = InsertFileIndexNoLock(path != nullptr ? path : "");
    return InstanceIdOfLocationNoLock(fileIndex, localIdentifier);
}

bool PersistentManager::IsDestroyedInFile(std::int32_t fileIndex,
                                          std::int64_t localIdentifier) const
{
    EngineMutexLock lock(m_Mutex);
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= m_Files.size())
        return false;
    return m_Files[static_cast<std::size_t>(fileIndex)].destroyedObjects.count(localIdentifier) !=
           0;
}

void PersistentManager::MakeObjectUnpersistent(std::int32_t instanceId, int mode)
{
    Object* object = FindMappedObject(instanceId);
    if (object != nullptr && !object->IsPersistent())
        return;
    EngineMutexLock lock(m_Mutex);
    const auto found = m_LocationByInstanceId.find(instanceId);
    if (found != m_LocationByInstanceId.end())
    {
        const SerializedObjectLocation location = found->second;
        if (mode == kDestroyFromFile)
            m_Files[static_cast<std::size_t>(location.fileIndex)].destroyedObjects.insert(
                location.localIdentifier);
        m_InstanceIdByLocation.erase(std::make_pair(location.fileIndex, location.localIdentifier));
        m_LocationByInstanceId.erase(found);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

Object* PersistentManager::LoadObjectOnDemand(std::int32_t instanceId)
{
    // Reading an object from its file comes with the serialized-file reader; until then the
    // only objects there are those already in the map.
    return FindMappedObject(instanceId);
}

Object* PersistentManager::LoadObjectThreaded(std::int32_t instanceId)
{
    LockObjectMap();
    Object* object = FindMappedObject(instanceId);
    UnlockObjectMap();
    if (object != nullptr)
        return object;
    return FindFinishedObject(instanceId);
}

Object* PersistentManager::FindFinishedObject(std::int32_t)
{
    // No loading thread hands objects over yet.
    return nullptr;
}

bool PersistentManager::IsLoadableLocation(std::int32_t) const
{
    // No file's object table is known before the serialized-file reader lists it.
    return false;
}

PersistentManager& GetPersistentManager()
{
    static StaticObjectHolder<PersistentManager> holder(
        kMemSerialization, 16, "Storage", "PersistentManager", kStaticObjectCreateOnDemand);
    return *holder.EnsureCreated();
}
