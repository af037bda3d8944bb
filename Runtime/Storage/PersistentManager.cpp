#include "Runtime/Storage/PersistentManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Storage/PersistentManager/FileTable.h"
#include "Runtime/Storage/PersistentManager/InstanceIdRemapper.h"
#include "Runtime/Storage/PersistentManager/ThreadLoadedTable.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <algorithm>

namespace
{
// Per thread, so that a file written on one thread and one read on another do not meet.
thread_local std::int32_t t_ActiveFileIndex = -1;
thread_local std::int32_t t_WrittenFileIndex = -1;

Object* FindMappedObject(std::int32_t instanceId)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}

} // namespace

PersistentManager::PersistentManager()
    : m_Remapper(std::make_unique<InstanceIdRemapper>()),
      m_ThreadLoaded(std::make_unique<ThreadLoadedTable>())
{
}

PersistentManager::~PersistentManager()
{
    EngineMutexLock lock(m_Mutex);
    // Objects produced for a load that never reached the instance-id map belong to nobody else.
    for (auto& [id, entry] : *m_ThreadLoaded)
        DestroyAndFreeUnregistered(entry.object);
    m_ThreadLoaded->Clear();
    for (StreamEntry& entry : m_Streams)
    {
        if (entry.file != nullptr)
            entry.file->Release();
        entry.file = nullptr;
        entry.destroyedObjects.reset();
    }
    m_Remapper->Clear();
}

void PersistentManager::AppendFileSlots()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

bool PersistentManager::IsValidIndex(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_Streams.size();
}

std::int32_t PersistentManager::InsertPathName(const FileIdentifier& identifier, bool create)
{
    return PathNameToIndex(identifier.pathName, create);
}

std::int32_t PersistentManager::InsertFileIndex(const char* path)
{
    EngineMutexLock lock(m_Mutex);
    return PathNameToIndex(path != nullptr ? path : "", true);
}

bool PersistentManager::AddExternalReference(std::int32_t fileIndex, const char* referencedPath)
{
    EngineMutexLock lock(m_Mutex);
    if (!IsValidIndex(fileIndex))
        return false;
    const std::int32_t referenced = PathNameToIndex(referencedPath ? referencedPath : "", true);
    FileTable& localToGlobal = m_LocalToGlobal[static_cast<std::size_t>(fileIndex)];
    const std::int32_t localFileId = NextLocalFileId(localToGlobal);
    AssignInFileTable(localToGlobal, 0, fileIndex);
    AssignInFileTable(m_GlobalToLocal[static_cast<std::size_t>(fileIndex)], fileIndex, 0);
    AssignInFileTable(localToGlobal, localFileId, referenced);
    AssignInFileTable(m_GlobalToLocal[static_cast<std::size_t>(fileIndex)], referenced,
                      localFileId);
    return true;
}

std::vector<FileIdentifier>
PersistentManager::ExternalReferencesOfFile(std::int32_t fileIndex) const
{
    EngineMutexLock lock(m_Mutex);
    std::vector<FileIdentifier> externals;
    if (!IsValidIndex(fileIndex))
        return externals;
    for (const auto& [localFileId, globalIndex] : m_LocalToGlobal[std::size_t(fileIndex)])
        if (localFileId > 0)
            externals.push_back(IndexToFileIdentifier(globalIndex));
    return externals;
}

std::string PersistentManager::PathOfFile(std::int32_t fileIndex) const
{
    EngineMutexLock lock(m_Mutex);
    return IsValidIndex(fileIndex) ? IndexToPathName(fileIndex) : std::string();
}

void PersistentManager::Lock()
{
    m_Mutex.Lock();
}

void PersistentManager::Unlock()
{
    m_Mutex.Unlock();
}

bool PersistentManager::TryIntegrationLock()
{
    return m_IntegrationMutex.TryLock();
}

void PersistentManager::SetActiveFileIndex(std::int32_t fileIndex)
{
    t_ActiveFileIndex = fileIndex;
}

std::int32_t PersistentManager::ActiveFileIndex() const
{
    return t_ActiveFileIndex;
}

void PersistentManager::SetWrittenFileIndex(std::int32_t fileIndex)
{
    t_WrittenFileIndex = fileIndex;
}

std::int32_t PersistentManager::WrittenFileIndex() const
{
    return t_WrittenFileIndex;
}

std::int32_t PersistentManager::PathAndLocalIdToInstanceId(const std::string& path,
                                                           std::int64_t localIdentifier)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    return m_Remapper->LocationToInstanceId(ObjectLocation{index, localIdentifier});
}

std::int32_t PersistentManager::InstanceIdOfFileObject(const char* path,
                                                       std::int64_t localIdentifier)
{
    return PathAndLocalIdToInstanceId(path != nullptr ? path : "", localIdentifier);
}

std::int32_t PersistentManager::FileRefToInstanceId(const FileRef& reference)
{
    return FileRefToInstanceIdInFile(t_ActiveFileIndex, reference);
}

std::int32_t PersistentManager::FileRefToInstanceIdInFile(std::int32_t fileIndex,
                                                          const FileRef& reference)
{
    if (reference.m_PathID == 0)
        return 0;
    EngineMutexLock lock(m_Mutex);
    if (!IsValidIndex(fileIndex))
        return 0;
    ObjectLocation location{fileIndex, reference.m_PathID};
    if (reference.m_FileID != 0)
    {
        // A file id the file's table does not hold (a damaged reference) names no file.
        const FileTable& table = m_LocalToGlobal[static_cast<std::size_t>(fileIndex)];
        const auto found = FindInFileTable(table, reference.m_FileID);
        if (found == table.end())
            return 0;
        location.serializedFileIndex = found->second;
    }
    return m_Remapper->LocationToInstanceId(location);
}

FileRef PersistentManager::InstanceIdToFileRef(std::int32_t instanceId)
{
    if (instanceId == 0)
        return FileRef{};
    EngineMutexLock lock(m_Mutex);
    const std::int32_t written = t_WrittenFileIndex;
    ObjectLocation location;
    if (!IsValidIndex(written) || !m_Remapper->InstanceIdToLocation(instanceId, location))
        return FileRef{};
    if (location.serializedFileIndex == written)
        return FileRef{0, location.localIdentifierInFile};
    FileTable& globalToLocal = m_GlobalToLocal[static_cast<std::size_t>(written)];
    const auto found = FindInFileTable(globalToLocal, location.serializedFileIndex);
    if (found != globalToLocal.end())
        return FileRef{found->second, location.localIdentifierInFile};

    // A file the written file does not reference yet becomes its next external reference.
    FileTable& localToGlobal = m_LocalToGlobal[static_cast<std::size_t>(written)];
    std::int32_t localFileId = NextLocalFileId(localToGlobal);
    if (SerializedFile* file = m_Streams[static_cast<std::size_t>(written)].file)
    {
        ExternalReference reference;
        reference.pathName = IndexToPathName(location.serializedFileIndex);
        file->AddExternalReference(reference);
        localFileId = static_cast<std::int32_t>(file->Externals().size());
    }
    AssignInFileTable(globalToLocal, location.serializedFileIndex, localFileId);
    AssignInFileTable(localToGlobal, localFileId, location.serializedFileIndex);
    return FileRef{localFileId, location.localIdentifierInFile};
}

ObjectLocation PersistentManager::InstanceIdToLocation(std::int32_t instanceId) const
{
    EngineMutexLock lock(m_Mutex);
    ObjectLocation location;
    m_Remapper->InstanceIdToLocation(instanceId, location);
    return location;
}

const TypeRecord* PersistentManager::TypeRecordForInstanceId(std::int32_t instanceId)
{
    EngineMutexLock lock(m_Mutex);
    ObjectLocation location;
    if (!m_Remapper->InstanceIdToLocation(instanceId, location))
        return nullptr;
    SerializedFile* file = StreamEntryForIndex(location.serializedFileIndex).file;
    return file != nullptr ? file->ObjectTypeRecord(location.localIdentifierInFile) : nullptr;
}

const TypeRecord* PersistentManager::TypeRecordForPathAndLocalId(const std::string& path,
                                                                 std::int64_t localIdentifier)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    if (!IsValidIndex(index))
        return nullptr;
    SerializedFile* file = StreamEntryForIndex(index).file;
    return file != nullptr ? file->ObjectTypeRecord(localIdentifier) : nullptr;
}

void PersistentManager::TypeRecordsForInstanceIds(const std::vector<std::int32_t>& instanceIds,
                                                  std::vector<const TypeRecord*>& types,
                                                  std::vector<ObjectLocation>* locations)
{
    EngineMutexLock lock(m_Mutex);
    for (std::int32_t id : instanceIds)
    {
        ObjectLocation location;
        const TypeRecord* type = nullptr;
        if (m_Remapper->InstanceIdToLocation(id, location))
            if (SerializedFile* file = StreamEntryForIndex(location.serializedFileIndex).file)
                type = file->ObjectTypeRecord(location.localIdentifierInFile);
        types.push_back(type);
        if (locations != nullptr)
            locations->push_back(type != nullptr || location.serializedFileIndex != -1
                                     ? location
                                     : ObjectLocation{});
    }
}

bool PersistentManager::IsObjectAvailableOnDisk(std::int32_t instanceId)
{
    EngineMutexLock lock(m_Mutex);
    ObjectLocation location;
    if (!m_Remapper->InstanceIdToLocation(instanceId, location))
        return false;
    SerializedFile* file =
        SerializedFileForLocation(location.serializedFileIndex, location.localIdentifierInFile);
    if (file == nullptr)
        return false;
    const TypeRecord* type = file->ObjectTypeRecord(location.localIdentifierInFile);
    return type != nullptr && !type->isAbstract && type->factory != nullptr;
}

bool PersistentManager::IsDestroyedInFile(std::int32_t fileIndex,
                                          std::int64_t localIdentifier) const
{
    EngineMutexLock lock(m_Mutex);
    if (!IsValidIndex(fileIndex))
        return false;
    const StreamEntry& entry = m_Streams[static_cast<std::size_t>(fileIndex)];
    if (!entry.destroyedObjects)
        return false;
    const std::vector<std::int64_t>& destroyed = *entry.destroyedObjects;
    return std::find(destroyed.begin(), destroyed.end(), localIdentifier) != destroyed.end();
}

void PersistentManager::MakeObjectUnpersistent(std::int32_t instanceId, int mode)
{
    Object* object = FindMappedObject(instanceId);
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        EngineMutexLock lock(m_Mutex);
        ObjectLocation location;
        if (m_Remapper->InstanceIdToLocation(instanceId, location) && mode == kDestroyFromFile &&
            IsValidIndex(location.serializedFileIndex))
        {
            // Recorded whether or not the file is open: the list lives in the entry, and the
            // file, when it opens later, must not bring the object back.
            StreamEntry& entry = m_Streams[static_cast<std::size_t>(location.serializedFileIndex)];
            if (!entry.destroyedObjects)
                entry.destroyedObjects = std::make_unique<std::vector<std::int64_t>>();
            entry.destroyedObjects->push_back(location.localIdentifierInFile);
        }
        m_Remapper->RemoveInstanceId(instanceId);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

bool PersistentManager::ForgetFileInstanceIds(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, false);
    if (index == -1)
        return false;
    m_Remapper->RemoveFile(index);
    return true;
}

void PersistentManager::CollectLoadedInstanceIds(const std::string& path,
                                                 std::set<std::int32_t>& out)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, false);
    if (index != -1)
        m_Remapper->CollectFileIds(index, out);
}

namespace
{
StaticObjectHolder<PathNamePersistentManager>& ManagerHolder()
{
    static StaticObjectHolder<PathNamePersistentManager> holder(
        kMemManager, 16, "Storage", "PersistentManager", kStaticObjectCreateOnDemand);
    return holder;
}

EngineMutex& CreationMutex()
{
    static EngineMutex mutex;
    return mutex;
}
} // namespace

void CreatePersistentManager()
{
    EngineMutexLock lock(CreationMutex());
    ManagerHolder().EnsureCreated();
}

void DestroyPersistentManager()
{
    EngineMutexLock lock(CreationMutex());
    ManagerHolder().Destroy();
}

PersistentManager* PersistentManagerInstance()
{
    return ManagerHolder().Get();
}

PersistentManager& GetPersistentManager()
{
    if (PersistentManager* manager = ManagerHolder().Get())
        return *manager;
    CreatePersistentManager();
    return *ManagerHolder().Get();
}
