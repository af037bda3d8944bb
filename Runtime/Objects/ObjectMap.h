#pragma once

#include "Runtime/Objects/InstanceIdMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
struct TypeRecord;

// The process-wide instance-id map and its mutex. The mutex guards every insertion, removal
// and deletion and the locked lookups of loading threads; plain lookups read the map without it
// and belong to the main thread.

inline constexpr std::size_t kInstanceIdMapStartBuckets = 0x20000;

void CreateInstanceIdMap();
void DestroyInstanceIdMap();
namespace ObjectMapStorage
{
// Set and cleared by CreateInstanceIdMap and DestroyInstanceIdMap only.
extern InstanceIdMap* s_InstanceIdMap;
} // namespace ObjectMapStorage

// Null before the object model's init function and after its cleanup.
inline InstanceIdMap* GetInstanceIdMap()
{
    return ObjectMapStorage::s_InstanceIdMap;
}

void LockObjectMap();
void UnlockObjectMap();

// Inserts (id, object); the caller holds the mutex.
void RegisterObjectInMap(Object& object);
// The same under the mutex.
void RegisterObjectInMapLocked(Object& object);

// Main thread: room in the map for `count` more objects, held until the matching release. A
// load makes room for the objects it will hand over before adopting the first, so that the map
// does not rehash over and over inside the frames that adopt them; while any room is held, the
// map does not shrink below the largest room asked for. A rehash takes the prepared buckets
// when they suffice. Both take the mutex.
void ReserveInstanceIdMapRoom(std::size_t count,
                              InstanceIdMap::PreparedBuckets* prepared = nullptr);
void ReleaseInstanceIdMapRoom(std::size_t count);
// Any thread: empty buckets for the objects alive now and `count` more, cleared here so that
// the reservation on the main thread only moves the entries.
InstanceIdMap::PreparedBuckets PrepareInstanceIdMapBuckets(std::size_t count);

// Ids <= 0 give null; others are loaded from their file, when they denote a file location.
Object* LoadPersistentObject(std::int32_t instanceId);
// The object of the id: 0 gives null, a map hit the object, otherwise LoadPersistentObject.
// Inline, being the engine's most frequent query.
inline Object* InstanceIdToObject(std::int32_t instanceId)
{
    if (instanceId == 0)
        return nullptr;
    if (const InstanceIdMap* map = GetInstanceIdMap())
        if (Object* object = map->Find(instanceId))
            return object;
    return LoadPersistentObject(instanceId);
}
// Threaded reads go to the persistent manager's loading-thread path.
Object* ResolveInstanceId(std::int32_t instanceId, bool threaded);

// Bit 0 of the flags of FindObjectFromLoadingThread: a loading thread asks.
inline constexpr std::uint32_t kFindFromLoadingThread = 0x1;
Object* FindObjectFromLoadingThread(std::int32_t instanceId, std::uint32_t flags);

// True when the map holds a live object for the id, else whether the persistent manager can
// load one from there.
bool IsInstanceIdAvailable(std::int32_t instanceId);
// Sets to 0 every id of the array that the map holds.
void FilterLoadedInstanceIds(std::int32_t* instanceIds, std::size_t count);

// Every mapped object of the class or a derived class; with sort, by ascending instance id.
void CollectObjectsOfTypeRecord(const TypeRecord& record, std::vector<Object*>& out, bool sort);
void CollectInstanceIdsOfTypeRecord(const TypeRecord& record, std::vector<std::int32_t>& out,
                                    bool sort);

// The play-mode flag: the player has no edit mode, so it is true from start to end.
bool IsWorldPlaying();
