// Loading objects out of serialized files: on demand on the main thread, in batches and whole
// files on the loading thread. Objects produced by the loader wait in the thread-loaded table,
// outside the instance-id map, until the main thread integrates them.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/PersistentManager/ActivationQueue.h"
#include "Runtime/Storage/PersistentManager/InstanceIdRemapper.h"
#include "Runtime/Storage/PersistentManager/ThreadLoadedTable.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int32_t kAwakeFromLoad = 3;
constexpr int kReadForPersistentManager = 1;
constexpr std::size_t kQueuedRequestReserve = 100;

Object* FindMappedObjectLocked(std::int32_t instanceId)
{
    LockObjectMap();
    InstanceIdMap* map = GetInstanceIdMap();
    Object* object = map != nullptr ? map->Find(instanceId) : nullptr;
    UnlockObjectMap();
    return object;
}

// The active file is set for exactly the span of one object's read.
class ActiveFileScope
{
public:
    ActiveFileScope(PersistentManager& manager, std::int32_t fileIndex) : m_Manager(manager)
    {
        m_Manager.SetActiveFileIndex(fileIndex);
    }
    ~ActiveFileScope() { m_Manager.SetActiveFileIndex(-1); }

    ActiveFileScope(const ActiveFileScope&) = delete;
    ActiveFileScope& operator=(const ActiveFileScope&) = delete;

private:
    PersistentManager& m_Manager;
};

// Ids of a reserved range are computed in 32 bits; local identifiers that are negative or would
// carry the range past the largest id cannot be given ids that way.
bool RangeFits(std::uint32_t highestId, const std::int64_t* localIdentifiers, int count,
               std::int64_t& largest)
{
    largest = 0;
    for (int i = 0; i < count; ++i)
    {
        if (localIdentifiers[i] < 0)
            return false;
        largest = std::max(largest, localIdentifiers[i]);
    }
    // Compared by halves: twice a stored identifier may not fit in 64 bits.
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t room = limit - 2 - std::int64_t(highestId);
    return room >= 0 && largest <= room / 2;
}
} // namespace

void LoadingProgress::Step()
{
    done = std::min(done + 1.0f, total);
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : done * weight / total;
}

void LoadingProgress::ObjectLoaded(Object& object) const
{
    for (const Callback& callback : callbacks)
        callback.function(object, callback.userData);
}

Object* PersistentManager::LoadObjectOnDemand(std::int32_t instanceId)
{
    // Off the main thread a dereference happens inside a threaded read: it takes the loading
    // thread's path, which neither adopts nor activates anything.
    if (!IsMainThread())
        return LoadObjectThreaded(instanceId);
    // An object already in the map is the answer: reading it again would put a second object
    // under its id.
    if (Object* mapped = FindMappedObjectLocked(instanceId))
        return mapped;
    m_IntegrationMutex.Lock();
    if (Object* adopted = AdoptThreadLoadedObject(instanceId))
        return adopted;

    EngineMutexLock lock(m_Mutex);
    if (ActiveFileIndex() != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr "
                    "while loading. (Constructors of script classes may not load objects either. "
                    "See stacktrace.)");
        return nullptr;
    }
    Object* object = ReadAndActivateObject(instanceId);
    if (object != nullptr)
        FlushThreadLoadedObjects();
    return object;
}

Object* PersistentManager::ReadAndActivateObject(std::int32_t instanceId)
{
    EngineMutexLock lock(m_Mutex);
    {
        EngineMutexLock integration(m_IntegrationMutex);
        const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId);
        if (entry != nullptr && entry->loadStarted != 0)
            return entry->object;
        if (Object* mapped = FindMappedObjectLocked(instanceId))
            return mapped;
    }
    ObjectLocation location;
    if (!m_Remapper->InstanceIdToLocation(instanceId, location))
        return nullptr;
    return LoadObjectFromEntry(instanceId, location, nullptr, true);
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t instanceId = object.GetInstanceID();
    ObjectLocation location;
    if (!m_Remapper->InstanceIdToLocation(instanceId, location))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk",
                          instanceId);
        return false;
    }
    SerializedFile* file =
        SerializedFileForLocation(location.serializedFileIndex, location.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", instanceId);
        return false;
    }
    {
        ActiveFileScope active(*this, location.serializedFileIndex);
        file->ReadObject(location.localIdentifierInFile, kReadForPersistentManager, true, nullptr,
                         nullptr, object);
        object.PrepareOnLoadThread();
    }
    object.ActivateAfterLoad(kAwakeFromLoad);
    FlushThreadLoadedObjects();
    return true;
}

bool PersistentManager::LoadFileCompletely(const std::string& path)
{
    EngineMutexLock lock(m_Mutex);
    LoadingProgress progress;
    const bool failed = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, &progress);
    if (failed)
    {
        const std::string reason = LoadErrorMessage(path);
        if (!reason.empty())
            ErrorString(reason);
    }
    IntegrateAllThreadLoaded();
    return failed;
}

Object* PersistentManager::AdoptThreadLoadedObject(std::int32_t instanceId)
{
    const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId);
    if (entry == nullptr || entry->completed == 0)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = entry->object;
    m_ThreadLoaded->Erase(instanceId);
    LockObjectMap();
    object->SetTypeIndexAndRegister();
    UnlockObjectMap();
    m_IntegrationMutex.Unlock();
    object->ActivateAfterLoad(kAwakeFromLoad);
    return object;
}

void PersistentManager::IntegrateAllThreadLoaded()
{
    ActivationQueue queue(kMemTempAlloc);
    {
        EngineMutexLock integration(m_IntegrationMutex);
        queue.Reserve(m_ThreadLoaded->Size());
        for (auto& [id, entry] : *m_ThreadLoaded)
            if (entry.object != nullptr)
                queue.Add(*entry.object);
        m_ThreadLoaded->Clear();
    }
    queue.RegisterAllInObjectMap();
    queue.ActivateAllSortedById();
}

void PersistentManager::FlushThreadLoadedObjects()
{
    EngineMutexLock lock(m_Mutex);
    while (ThreadLoadedCount() != 0)
    {
        LoadRemainingQueued();
        IntegrateAllThreadLoaded();
    }
}

void PersistentManager::LoadObjectsThreaded(const std::int32_t* instanceIds, std::size_t count,
                                            LoadingProgress* progress, bool sort)
{
    if (count == 0)
        return;
    EngineMutexLock lock(m_Mutex);
    std::vector<std::int32_t> ids(instanceIds, instanceIds + count);
    FilterAlreadyLoaded(ids.data(), ids.size());
    std::vector<LoadRequest> requests(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        requests[i].instanceId = ids[i];
    ResolveLoadRequests(requests, sort);
    for (const LoadRequest& request : requests)
    {
        if (progress != nullptr)
            progress->Step();
        if (request.instanceId == 0)
            continue;
        Object* object = LoadObjectFromEntry(request.instanceId, request.location, nullptr, true);
        if (object != nullptr && progress != nullptr)
            progress->ObjectLoaded(*object);
    }
    LoadRemainingQueued();
}

bool PersistentManager::LoadFileCompletelyThreaded(const std::string& path,
                                                   const std::int64_t* localIdentifiers,
                                                   std::int32_t* instanceIds, int count,
                                                   bool preallocate, LoadingProgress* progress)
{
    EngineMutexLock lock(m_Mutex);
    const std::int32_t index = PathNameToIndex(path, true);
    if (!IsValidIndex(index))
        return true;
    SerializedFile* file = StreamEntryForIndex(index).file;
    if (file == nullptr)
        return true;

    std::vector<std::int64_t> allLocalIdentifiers;
    std::vector<std::int32_t> allInstanceIds;
    if (count == -1)
    {
        CollectObjectIdsInFile(path, allLocalIdentifiers);
        count = static_cast<int>(allLocalIdentifiers.size());
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
        allInstanceIds.assign(allLocalIdentifiers.size(), 0);
        localIdentifiers = allLocalIdentifiers.data();
        instanceIds = allInstanceIds.data();
    }
    if (count <= 0)
    {
        LoadRemainingQueued();
        return false;
    }

    {
        EngineMutexLock integration(m_IntegrationMutex);
        m_ThreadLoaded->Reserve(static_cast<std::size_t>(count));
    }
    std::int64_t largest = 0;
    const bool useRange =
        preallocate && RangeFits(m_Remapper->HighestId(), localIdentifiers, count, largest);
    if (useRange)
    {
        const std::int32_t start = m_Remapper->SetPreallocatedRange(index, largest);
        for (int i = 0; i < count; ++i)
            instanceIds[i] = start + 2 * static_cast<std::int32_t>(localIdentifiers[i]);
    }
    else
    {
        m_Remapper->Reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            instanceIds[i] =
                m_Remapper->LocationToInstanceId(ObjectLocation{index, localIdentifiers[i]});
        FilterAlreadyLoaded(instanceIds, static_cast<std::size_t>(count));
    }

    for (int i = 0; i < count; ++i)
    {
        if (progress != nullptr)
            progress->Step();
        if (instanceIds[i] == 0)
            continue;
        Object* object = LoadObjectFromEntry(
            instanceIds[i], ObjectLocation{index, localIdentifiers[i]}, file, !useRange);
        if (object != nullptr && progress != nullptr)
            progress->ObjectLoaded(*object);
    }
    LoadRemainingQueued();
    if (useRange)
        m_Remapper->ClearPreallocatedRange();
    return false;
}

bool PersistentManager::LoadFileThreaded(const std::string& path,
                                         const std::vector<std::int64_t>* localIdentifiers,
                                         std::vector<std::int32_t>& outIds, bool preallocate,
                                         LoadingProgress* progress)
{
    EngineMutexLock lock(m_Mutex);
    std::vector<std::int64_t> all;
    if (localIdentifiers == nullptr)
    {
        CollectObjectIdsInFile(path, all);
        if (progress != nullptr)
            progress->total += static_cast<float>(all.size());
        localIdentifiers = &all;
    }
    outIds.assign(localIdentifiers->size(), 0);
    return LoadFileCompletelyThreaded(path, localIdentifiers->data(), outIds.data(),
                                      static_cast<int>(localIdentifiers->size()), preallocate,
                                      progress);
}

Object* PersistentManager::LoadObjectThreaded(std::int32_t instanceId)
{
    // The caller reads under the main mutex already; taking it first keeps the lock order.
    EngineMutexLock lock(m_Mutex);
    EngineMutexLock integration(m_IntegrationMutex);
    if (Object* object = FindMappedObjectLocked(instanceId))
        return object;
    if (const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId))
        return entry->object;
    ObjectLocation location;
    if (!m_Remapper->InstanceIdToLocation(instanceId, location))
        return nullptr;
    SerializedFile* file =
        SerializedFileForLocation(location.serializedFileIndex, location.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    ThreadLoadedEntry* entry = FindOrProduceEntry(*file, location, instanceId, false);
    return entry != nullptr ? entry->object : nullptr;
}

void PersistentManager::LoadRemainingQueued()
{
    EngineMutexLock lock(m_Mutex);
    for (;;)
    {
        std::vector<LoadRequest> requests;
        requests.reserve(kQueuedRequestReserve);
        {
            EngineMutexLock integration(m_IntegrationMutex);
            for (const auto& [id, entry] : *m_ThreadLoaded)
                if (entry.loadStarted == 0)
                    requests.push_back(LoadRequest{ObjectLocation{}, id});
        }
        if (requests.empty())
            return;
        ResolveLoadRequests(requests, true);
        for (const LoadRequest& request : requests)
        {
            Object* object = nullptr;
            if (request.instanceId != 0)
                object = LoadObjectFromEntry(request.instanceId, request.location, nullptr, true);
            if (object == nullptr)
                DropUnreadEntries(request.instanceId);
        }
    }
}

void PersistentManager::DropUnreadEntries(std::int32_t instanceId)
{
    // A queued object that can no longer be read (its location or file went away) would be
    // asked for again and again; it is dropped, and a later reference resolves afresh.
    EngineMutexLock integration(m_IntegrationMutex);
    if (instanceId == 0)
    {
        m_ThreadLoaded->EraseIf(
            [this](const ThreadLoadedEntry& entry)
            {
                ObjectLocation location;
                if (entry.loadStarted != 0 ||
                    m_Remapper->InstanceIdToLocation(entry.instanceId, location))
                    return false;
                DestroyAndFreeUnregistered(entry.object);
                return true;
            });
        return;
    }
    const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId);
    if (entry != nullptr && entry->loadStarted == 0)
    {
        DestroyAndFreeUnregistered(entry->object);
        m_ThreadLoaded->Erase(instanceId);
    }
}

Object* PersistentManager::FindThreadLoadedObject(std::int32_t instanceId)
{
    EngineMutexLock integration(m_IntegrationMutex);
    const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::FindCompletedThreadLoadedObject(std::int32_t instanceId)
{
    EngineMutexLock integration(m_IntegrationMutex);
    const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId);
    return entry != nullptr && entry->completed != 0 ? entry->object : nullptr;
}

void PersistentManager::CollectIntegrationList(std::vector<std::int32_t>& out)
{
    ActivationQueue queue(kMemTempAlloc);
    {
        EngineMutexLock integration(m_IntegrationMutex);
        for (auto& [id, entry] : *m_ThreadLoaded)
            if (entry.object != nullptr)
                queue.Add(*entry.object);
    }
    for (int bucket = 0; bucket < ActivationQueue::kBucketCount; ++bucket)
        for (const ActivationItem& item : queue.Bucket(bucket))
            out.push_back(item.instanceId);
}

void PersistentManager::MoveToActivationQueue(const std::int32_t* instanceIds, std::size_t count,
                                              ActivationQueue& queue)
{
    EngineMutexLock integration(m_IntegrationMutex);
    for (std::size_t i = 0; i < count; ++i)
    {
        const ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceIds[i]);
        if (entry == nullptr)
            continue;
        if (entry->object != nullptr)
            queue.Add(*entry->object);
        m_ThreadLoaded->Erase(instanceIds[i]);
    }
}

std::size_t PersistentManager::ThreadLoadedCount()
{
    EngineMutexLock integration(m_IntegrationMutex);
    return m_ThreadLoaded->Size();
}

Object* PersistentManager::LoadObjectFromEntry(std::int32_t instanceId,
                                               const ObjectLocation& location, SerializedFile* file,
                                               bool persistent)
{
    if (file == nullptr)
        file =
            SerializedFileForLocation(location.serializedFileIndex, location.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    ThreadLoadedEntry* entry = FindOrProduceEntry(*file, location, instanceId, true);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->object;
    {
        ActiveFileScope active(*this, location.serializedFileIndex);
        file->ReadObject(location.localIdentifierInFile, kReadForPersistentManager, persistent,
                         nullptr, nullptr, *object);
    }
    MarkLoadCompleted(instanceId, *object);
    return object;
}

ThreadLoadedEntry* PersistentManager::FindOrProduceEntry(SerializedFile& file,
                                                         const ObjectLocation& location,
                                                         std::int32_t instanceId, bool markStarted)
{
    EngineMutexLock integration(m_IntegrationMutex);
    if (ThreadLoadedEntry* existing = m_ThreadLoaded->Find(instanceId))
    {
        if (markStarted)
            existing->loadStarted = 1;
        return existing;
    }
    Object* object = ProduceObjectForLoad(file, location.serializedFileIndex,
                                          location.localIdentifierInFile, instanceId);
    if (object == nullptr)
        return nullptr;
    return &m_ThreadLoaded->Insert(
        ThreadLoadedEntry{instanceId, object, std::uint8_t(markStarted ? 1 : 0), 0});
}

void PersistentManager::SetUpScriptForLoad(Object& behaviour, std::int32_t fileIndex,
                                           const LocalObjectIdentifier& script)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.setScriptForLoad == nullptr)
        return;
    FileRef reference;
    reference.m_FileID = script.fileIndex;
    reference.m_PathID = script.localIdentifierInFile;
    const std::int32_t scriptId = FileRefToInstanceIdInFile(fileIndex, reference);
    Object* scriptObject = FindThreadLoadedObject(scriptId);
    if (scriptObject == nullptr)
    {
        LockObjectMap();
        if (InstanceIdMap* map = GetInstanceIdMap())
            scriptObject = map->Find(scriptId);
        UnlockObjectMap();
    }
    hooks.setScriptForLoad(behaviour, scriptId, scriptObject);
}

Object* PersistentManager::ProduceObjectForLoad(SerializedFile& file, std::int32_t fileIndex,
                                                std::int64_t localIdentifier,
                                                std::int32_t instanceId)
{
    const TypeRecord* type = nullptr;
    LocalObjectIdentifier script;
    MemLabelIdentifier label = kMemBaseObject;
    if (!file.ObjectInfo(localIdentifier, type, script, label))
        return nullptr;
    Object* object = type != nullptr
                         ? ProduceObject(*type, instanceId, label, kCreateObjectFromLoadingThread)
                         : nullptr;
    if (object != nullptr)
    {
        if (script.localIdentifierInFile != 0 && IsScriptComponent(*object))
            SetUpScriptForLoad(*object, fileIndex, script);
        return object;
    }
    const std::string where = " File: \"" + IndexToPathName(fileIndex) + "\"";
    if (type != nullptr)
        ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a "
                                 "class being stripped from the build even though it is needed. "
                                 "Try disabling 'Strip Engine Code' in Player Settings.%s",
                                 type->persistentTypeId, where.c_str()));
    else
        ErrorString(FormatString("Could not produce class with NULL type.%s", where.c_str()));
    return nullptr;
}

void PersistentManager::MarkLoadCompleted(std::int32_t instanceId, Object& object)
{
    object.PrepareOnLoadThread();
    EngineMutexLock integration(m_IntegrationMutex);
    if (ThreadLoadedEntry* entry = m_ThreadLoaded->Find(instanceId))
        entry->completed = 1;
}

void PersistentManager::FilterAlreadyLoaded(std::int32_t* instanceIds, std::size_t count)
{
    {
        EngineMutexLock integration(m_IntegrationMutex);
        for (std::size_t i = 0; i < count; ++i)
            if (m_ThreadLoaded->Find(instanceIds[i]) != nullptr)
                instanceIds[i] = 0;
    }
    LockObjectMap();
    if (InstanceIdMap* map = GetInstanceIdMap())
        for (std::size_t i = 0; i < count; ++i)
            if (instanceIds[i] != 0 && map->Find(instanceIds[i]) != nullptr)
                instanceIds[i] = 0;
    UnlockObjectMap();
}

void PersistentManager::ResolveLoadRequests(std::vector<LoadRequest>& requests, bool sort)
{
    for (LoadRequest& request : requests)
        if (request.instanceId == 0 ||
            !m_Remapper->InstanceIdToLocation(request.instanceId, request.location))
            request = LoadRequest{ObjectLocation{0, 0}, 0};
    if (sort)
        std::stable_sort(requests.begin(), requests.end(),
                         [](const LoadRequest& a, const LoadRequest& b)
                         { return a.location < b.location; });
}
