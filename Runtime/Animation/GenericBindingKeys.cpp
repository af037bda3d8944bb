#include "Runtime/Animation/GenericBindingKeys.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixScript.h"

#include <algorithm>
#include <utility>

namespace
{
// The empty marker: path and attribute all ones, type id -1.
GenericBinding EmptyKey()
{
    GenericBinding key;
    key.path = 0xFFFFFFFFu;
    key.attribute = 0xFFFFFFFFu;
    key.typeID = -1;
    return key;
}

bool IsEmptyKey(const GenericBinding& key)
{
    return key.path == 0xFFFFFFFFu && key.attribute == 0xFFFFFFFFu && key.script == 0 &&
           key.typeID == -1 && key.customType == 0 && key.isPPtrCurve == 0;
}

bool IsRotation(std::uint32_t attribute)
{
    return attribute == 2 || attribute == 4;
}

bool NamesTransform(std::int32_t typeID)
{
    return FindTypeByPersistentId(typeID) == &Transform::s_TypeRecord;
}

const QuenixScript* ScriptOf(std::int32_t instanceId)
{
    Object* object = InstanceIdToObject(instanceId);
    return object != nullptr && object->Is<QuenixScript>() ? static_cast<QuenixScript*>(object)
                                                                      : nullptr;
}

bool SameScript(std::int32_t a, std::int32_t b)
{
    if (a == b)
        return true;
    if (a == 0 || b == 0)
        return false;
    const QuenixScript* first = ScriptOf(a);
    const QuenixScript* second = ScriptOf(b);
    return first != nullptr && second != nullptr && first->GetScriptClass() == second->GetScriptClass();
}
} // namespace

std::uint32_t NormalizedBindingAttribute(std::uint32_t attribute)
{
    return IsRotation(attribute) ? 2 : attribute;
}

std::uint32_t GenericBindingHash(const GenericBinding& binding)
{
    const std::uint32_t a = binding.attribute;
    const std::uint32_t m = IsRotation(a) ? 0x20002u : a + a * 65536u;
    return binding.path ^ m;
}

bool GenericBindingEqual(const GenericBinding& a, const GenericBinding& b)
{
    return a.path == b.path &&
           NormalizedBindingAttribute(a.attribute) == NormalizedBindingAttribute(b.attribute) &&
           a.typeID == b.typeID && a.isPPtrCurve == b.isPPtrCurve && SameScript(a.script, b.script);
}

bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    const bool aTransform = NamesTransform(a.typeID);
    const bool bTransform = NamesTransform(b.typeID);
    if (aTransform && bTransform)
    {
        if (a.attribute == b.attribute || (IsRotation(a.attribute) && IsRotation(b.attribute)))
            return a.path < b.path;
        return NormalizedBindingAttribute(a.attribute) < NormalizedBindingAttribute(b.attribute);
    }
    if (aTransform != bTransform)
        return aTransform;
    if (a.typeID != b.typeID)
        return a.typeID < b.typeID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script != b.script)
        return a.script < b.script;
    return NormalizedBindingAttribute(a.attribute) < NormalizedBindingAttribute(b.attribute);
}

bool MergedBindingLess(const MergedBindingEntry& a, const MergedBindingEntry& b)
{
    if (a.value->constancy != b.value->constancy)
        return a.value->constancy > b.value->constancy;
    return GenericBindingLess(a.binding, b.binding);
}

MergedBindingTable::MergedBindingTable() : m_Buckets(kMemTempAlloc)
{
    Grow(32);
}

std::uint32_t MergedBindingTable::Slot(const GenericBinding& binding) const
{
    const std::uint32_t mask = BucketCount() - 1;
    std::uint32_t bucket = GenericBindingHash(binding) & mask;
    // At most one probe per bucket: the table is never more than half full.
    for (std::uint32_t step = 1; step <= BucketCount(); ++step)
    {
        const GenericBinding& key = m_Buckets[bucket].key;
        if (IsEmptyKey(key) || GenericBindingEqual(key, binding))
            return bucket;
        bucket = (bucket + step) & mask;
    }
    return bucket;
}

MergedBindingValue* MergedBindingTable::Find(const GenericBinding& binding)
{
    Bucket& bucket = m_Buckets[Slot(binding)];
    return IsEmptyKey(bucket.key) ? nullptr : &bucket.value;
}

MergedBindingValue& MergedBindingTable::InsertOrFind(const GenericBinding& binding)
{
    if (MergedBindingValue* found = Find(binding))
        return *found;
    std::uint32_t buckets = BucketCount();
    while (m_Size + 1 > buckets / 2)
        buckets *= 2;
    if (buckets != BucketCount())
        Grow(buckets);
    Bucket& bucket = m_Buckets[Slot(binding)];
    bucket.key = binding;
    bucket.value = MergedBindingValue();
    ++m_Size;
    return bucket.value;
}

void MergedBindingTable::Grow(std::uint32_t bucketCount)
{
    dynamic_array<Bucket> old = std::move(m_Buckets);
    m_Buckets = dynamic_array<Bucket>(kMemTempAlloc);
    m_Buckets.ResizeFill(bucketCount, Bucket{EmptyKey(), MergedBindingValue()});
    for (const Bucket& bucket : old)
        if (!IsEmptyKey(bucket.key))
            m_Buckets[Slot(bucket.key)] = bucket;
}

dynamic_array<MergedBindingEntry> MergedBindingTable::SortedEntries()
{
    dynamic_array<MergedBindingEntry> entries(kMemTempAlloc);
    for (Bucket& bucket : m_Buckets)
        if (!IsEmptyKey(bucket.key))
            entries.PushBack({bucket.key, &bucket.value});
    std::sort(entries.begin(), entries.end(), MergedBindingLess);
    return entries;
}
