#include "Runtime/Objects/ObjectMap.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <new>

InstanceIdMap* ObjectMapStorage::s_InstanceIdMap = nullptr;
using ObjectMapStorage::s_InstanceIdMap;

namespace
{
// The room held by loads in progress, under the mutex.
std::size_t s_RoomHeld = 0;

EngineMutex& ObjectMapMutex()
{
    static EngineMutex mutex;
    return mutex;
}

// Made while the static initializers run, so that it exists before any thread can ask.
[[maybe_unused]] EngineMutex& s_ObjectMapMutexAtStart = ObjectMapMutex();

Object* FindInMap(std::int32_t instanceId)
{
    return s_InstanceIdMap != nullptr ? s_InstanceIdMap->Find(instanceId) : nullptr;
}
} // namespace

void CreateInstanceIdMap()
{
    if (s_InstanceIdMap != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(InstanceIdMap), alignof(InstanceIdMap), kMemBaseObject,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    s_InstanceIdMap = new (memory) InstanceIdMap(kInstanceIdMapStartBuckets, kMemBaseObject);
}

void DestroyInstanceIdMap()
{
    if (s_InstanceIdMap == nullptr)
        return;
    s_InstanceIdMap->~InstanceIdMap();
    LabelFree(s_InstanceIdMap, kMemBaseObject);
    s_InstanceIdMap = nullptr;
    s_RoomHeld = 0;
}

void LockObjectMap()
{
    ObjectMapMutex().Lock();
}

void UnlockObjectMap()
{
    ObjectMapMutex().Unlock();
}

void RegisterObjectInMap(Object& object)
{
    if (s_InstanceIdMap == nullptr)
        CreateInstanceIdMap();
    s_InstanceIdMap->Insert(object.GetInstanceID(), &object);
}

void RegisterObjectInMapLocked(Object& object)
{
    EngineMutexLock lock(ObjectMapMutex());
    RegisterObjectInMap(object);
}

void ReserveInstanceIdMapRoom(std::size_t count, InstanceIdMap::PreparedBuckets* prepared)
{
    if (count == 0)
        return;
    EngineMutexLock lock(ObjectMapMutex());
    if (s_InstanceIdMap == nullptr)
        CreateInstanceIdMap();
    s_RoomHeld += count;
    s_InstanceIdMap->Reserve(
        std::max(s_InstanceIdMap->ReservedCount(), s_InstanceIdMap->size() + count), prepared);
}

InstanceIdMap::PreparedBuckets PrepareInstanceIdMapBuckets(std::size_t count)
{
    std::size_t live = 0;
    {
        EngineMutexLock lock(ObjectMapMutex());
        live = s_InstanceIdMap != nullptr ? s_InstanceIdMap->size() : 0;
    }
    return InstanceIdMap::PreparedBuckets(live + count, kMemBaseObject);
}

void ReleaseInstanceIdMapRoom(std::size_t count)
{
    EngineMutexLock lock(ObjectMapMutex());
    s_RoomHeld -= std::min(count, s_RoomHeld);
    if (s_RoomHeld == 0 && s_InstanceIdMap != nullptr)
        s_InstanceIdMap->Reserve(0);
}

Object* LoadPersistentObject(std::int32_t instanceId)
{
    if (instanceId <= 0)
        return nullptr;
    return GetPersistentManager().LoadObjectOnDemand(instanceId);
}

Object* ResolveInstanceId(std::int32_t instanceId, bool threaded)
{
    if (threaded)
        return GetPersistentManager().LoadObjectThreaded(instanceId);
    return InstanceIdToObject(instanceId);
}

Object* FindObjectFromLoadingThread(std::int32_t instanceId, std::uint32_t flags)
{
    if ((flags & kFindFromLoadingThread) == 0)
        return InstanceIdToObject(instanceId);
    {
        EngineMutexLock lock(ObjectMapMutex());
        if (Object* object = FindInMap(instanceId))
            return object;
    }
    return GetPersistentManager().FindFinishedObject(instanceId);
}

bool IsInstanceIdAvailable(std::int32_t instanceId)
{
    if (FindInMap(instanceId) != nullptr)
        return true;
    return GetPersistentManager().IsLoadableLocation(instanceId);
}

void FilterLoadedInstanceIds(std::int32_t* instanceIds, std::size_t count)
{
    if (instanceIds == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i)
        if (FindInMap(instanceIds[i]) != nullptr)
            instanceIds[i] = 0;
}

void CollectObjectsOfTypeRecord(const TypeRecord& record, std::vector<Object*>& out, bool sort)
{
    if (s_InstanceIdMap == nullptr)
        return;
    const std::size_t first = out.size();
    s_InstanceIdMap->ForEach(
        [&](std::int32_t, Object* object)
        {
            if (object != nullptr && object->IsDerivedFrom(record))
                out.push_back(object);
        });
    if (sort)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [](const Object* a, const Object* b)
                  { return a->GetInstanceID() < b->GetInstanceID(); });
}

void CollectInstanceIdsOfTypeRecord(const TypeRecord& record, std::vector<std::int32_t>& out,
                                    bool sort)
{
    if (s_InstanceIdMap == nullptr)
        return;
    const std::size_t first = out.size();
    s_InstanceIdMap->ForEach(
        [&](std::int32_t instanceId, Object* object)
        {
            if (object != nullptr && object->IsDerivedFrom(record))
                out.push_back(instanceId);
        });
    if (sort)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

bool IsWorldPlaying()
{
    return true;
}
