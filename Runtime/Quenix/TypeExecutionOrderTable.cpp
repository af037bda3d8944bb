#include "Runtime/Quenix/TypeExecutionOrderTable.h"

#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScriptCache.h"

void TypeExecutionOrderTable::Set(const TypeRecord& type, std::int32_t group, std::int32_t order)
{
    if (type.runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    if (m_Entries.size() <= type.runtimeTypeIndex)
        m_Entries.resize(type.runtimeTypeIndex + 1);
    m_Entries[type.runtimeTypeIndex] = Entry{group, order};
}

const TypeExecutionOrderTable::Entry* TypeExecutionOrderTable::EntryOf(std::uint32_t runtimeTypeIndex) const
{
    return runtimeTypeIndex < m_Entries.size() ? &m_Entries[runtimeTypeIndex] : nullptr;
}

std::int32_t TypeExecutionOrderTable::GetLoadOrderGroup(const TypeRecord& type) const
{
    const Entry* entry = EntryOf(type.runtimeTypeIndex);
    return entry != nullptr ? entry->group : kNoGroup;
}

std::int32_t TypeExecutionOrderTable::GetForObject(std::int32_t instanceId, const TypeRecord& type) const
{
    if (&type == &QuenixBehaviour::s_TypeRecord || type.IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
        return GetForInstanceId(instanceId);
    const Entry* entry = EntryOf(type.runtimeTypeIndex);
    return entry != nullptr ? entry->order : 0;
}

std::int32_t TypeExecutionOrderTable::GetForInstanceId(std::int32_t instanceId) const
{
    const Object* object = InstanceIdToObject(instanceId);
    if (object == nullptr)
        return 0;
    if (object->IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
    {
        const QuenixScriptCache* cache = static_cast<const QuenixBehaviour*>(object)->GetScriptCache();
        return cache != nullptr ? cache->executionOrder : 0;
    }
    const Entry* entry = EntryOf(object->GetRuntimeTypeIndex());
    return entry != nullptr ? entry->order : 0;
}

bool TypeExecutionOrderTable::CompareByExecutionOrder(std::int32_t a, std::int32_t b) const
{
    return GetForInstanceId(a) < GetForInstanceId(b);
}

TypeExecutionOrderTable& GetTypeExecutionOrderTable()
{
    static TypeExecutionOrderTable table;
    return table;
}
