#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Objects/TypeRecord.h"

#include <cstdint>

class Object;

// Creation: the class factory makes the instance; with an id the object takes it (mode 2
// registers without the mutex, mode 0 under it, mode 1 leaves it for the loading code to
// register on hand-over); without one it gets a fresh runtime id. Null for abstract classes
// and failed factories, and then nothing is registered.
Object* ProduceObject(const TypeRecord& record, std::int32_t instanceId, MemLabelIdentifier label,
                      ObjectCreationMode mode);

// The normal way to delete an engine object: forgets its file location (recording it as
// destroyed there), then under the object-map mutex unregisters it, runs its destructor and
// frees it with its own label. Null is ignored.
void DeleteObjectAndFree(Object* object);
// Forgets the id's file location, then deletes the mapped object as above.
void DeleteObjectByInstanceId(std::int32_t instanceId);
// Unregister, destructor, free; the caller holds the mutex.
void DeleteObjectNoLock(Object* object);
// Destructor and free for an object that was never registered.
void DestroyAndFreeUnregistered(Object* object);
// Tells the listeners (event 2) and drops them, erases the id, runs ReleaseBeforeDestroy,
// clears the id and lets go of the script wrapper. The caller holds the mutex.
void UnregisterObjectFromMap(Object& object);

// The blocking state is a flag word: any bit forbids immediate destruction (physics, animation
// or validation callbacks are running); kBlockedDuringAwake also forbids sending messages,
// as during Awake, CheckConsistency and OnValidate.
inline constexpr std::uint32_t kBlockedDuringAwake = 4;

std::uint32_t IsImmediateDestroyBlocked();
// Returns the previous value.
std::uint32_t SetImmediateDestroyBlocked(std::uint32_t blocked);
