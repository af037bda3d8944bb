#include "Runtime/Objects/ObjectLifetime.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"

namespace
{
std::uint32_t g_ImmediateDestroyBlocked = 0;
} // namespace

Object* ProduceObject(const TypeRecord& record, std::int32_t instanceId, MemLabelIdentifier label,
                      ObjectCreationMode mode)
{
    if (record.factory == nullptr)
        return nullptr;
    Object* object = record.factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceId == 0)
    {
        if (mode == kCreateObjectDefaultNoLock)
            object->AllocateInstanceIdNoLock();
        else
            object->AllocateInstanceId();
        return object;
    }

    object->SetInstanceID(instanceId);
    object->SetTypeIndex();
    if (mode == kCreateObjectDefaultNoLock)
        RegisterObjectInMap(*object);
    else if (mode == kCreateObjectDefault)
        RegisterObjectInMapLocked(*object);
    return object;
}

void UnregisterObjectFromMap(Object& object)
{
    if (object.m_EventListeners != nullptr)
    {
        object.InvokeEventListeners(kObjectEventWillDestroy);
        object.ReleaseAllEventListeners();
    }
    // Only the object's own entry goes: an id that was never registered, or that another
    // object took over, stays with whoever holds it.
    if (InstanceIdMap* map = GetInstanceIdMap())
        map->EraseIfMapsTo(object.m_InstanceID, &object);
    object.ReleaseBeforeDestroy();
    object.m_InstanceID = 0;
    if (object.m_ScriptHandle.HasGCHandle())
        object.SetManagedWrapper(nullptr);
}

void DestroyAndFreeUnregistered(Object* object)
{
    if (object == nullptr)
        return;
    const MemLabelIdentifier label = object->AllocationLabel();
    object->~Object();
    LabelFree(object, label);
}

void DeleteObjectNoLock(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterObjectFromMap(*object);
    DestroyAndFreeUnregistered(object);
}

void DeleteObjectAndFree(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        GetPersistentManager().MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    LockObjectMap();
    DeleteObjectNoLock(object);
    UnlockObjectMap();
}

void DeleteObjectByInstanceId(std::int32_t instanceId)
{
    GetPersistentManager().MakeObjectUnpersistent(instanceId, kForgetFileLocation);
    LockObjectMap();
    InstanceIdMap* map = GetInstanceIdMap();
    if (Object* object = map != nullptr ? map->Find(instanceId) : nullptr)
        DeleteObjectNoLock(object);
    UnlockObjectMap();
}

std::uint32_t IsImmediateDestroyBlocked()
{
    return g_ImmediateDestroyBlocked;
}

std::uint32_t SetImmediateDestroyBlocked(std::uint32_t blocked)
{
    const std::uint32_t previous = g_ImmediateDestroyBlocked;
    g_ImmediateDestroyBlocked = blocked;
    return previous;
}
