#include "Runtime/Storage/AwakeFromLoadQueue.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
bool IsOfClassNamed(const Object& object, const char* className)
{
    const TypeRecord* record = GetTypeRegistry() != nullptr ? FindTypeByName(className) : nullptr;
    return record != nullptr && object.IsDerivedFrom(*record);
}

// An earlier object's activation may have destroyed a later one; its id then no longer maps
// to it and its entry is passed over.
bool IsStillAlive(const AwakeFromLoadQueue::Entry& entry)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && map->Find(entry.instanceId) == entry.object;
}
} // namespace

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelIdentifier label)
    : m_Groups{
          dynamic_array<Entry>(label), dynamic_array<Entry>(label), dynamic_array<Entry>(label),
          dynamic_array<Entry>(label), dynamic_array<Entry>(label), dynamic_array<Entry>(label),
          dynamic_array<Entry>(label), dynamic_array<Entry>(label), dynamic_array<Entry>(label),
          dynamic_array<Entry>(label), dynamic_array<Entry>(label), dynamic_array<Entry>(label),
          dynamic_array<Entry>(label), dynamic_array<Entry>(label), dynamic_array<Entry>(label),
          dynamic_array<Entry>(label)}
{
}

AwakeFromLoadQueue::Group AwakeFromLoadQueue::GroupOf(const Object& object)
{
    if (IsOfClassNamed(object, "Transform"))
        return kTransformGroup;
    if (IsOfClassNamed(object, "QuenixBehaviour"))
        return kScriptBehaviourGroup;
    return kDefaultGroup;
}

void AwakeFromLoadQueue::Add(Object& object)
{
    m_Groups[GroupOf(object)].PushBack(
        Entry{&object, object.GetInstanceID(), object.GetTypeRecord()});
}

void AwakeFromLoadQueue::RegisterAll()
{
    LockObjectMap();
    for (dynamic_array<Entry>& group : m_Groups)
        for (Entry& entry : group)
            entry.object->SetTypeIndexAndRegister();
    UnlockObjectMap();
}

void AwakeFromLoadQueue::AwakeAll(std::int32_t awakeMode, bool checkConsistency)
{
    for (dynamic_array<Entry>& group : m_Groups)
        for (std::size_t i = 0; i < group.size(); ++i)
        {
            if (!IsStillAlive(group[i]))
                continue;
            Object* object = group[i].object;
            if (checkConsistency)
                object->CheckConsistency();
            object->ActivateAfterLoad(awakeMode);
        }
}

std::size_t AwakeFromLoadQueue::Size() const
{
    std::size_t total = 0;
    for (const dynamic_array<Entry>& group : m_Groups)
        total += group.size();
    return total;
}
