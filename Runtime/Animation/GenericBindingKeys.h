#pragma once

#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

// What makes two bindings of several clips one animated property, the total order of
// bindings, and the merged table that gathers them. Rotation as a quaternion (2) and as Euler
// angles (4) are one property throughout.
std::uint32_t NormalizedBindingAttribute(std::uint32_t attribute);
std::uint32_t GenericBindingHash(const GenericBinding& binding);
// Path, attribute, type and reference flag equal (the custom kind takes no part), and the same
// script: equal ids, or two scripts whose managed classes are the same.
bool GenericBindingEqual(const GenericBinding& a, const GenericBinding& b);
// Transform bindings first, grouped by attribute and ordered by path; then the other classes by
// type id, reference flag, custom kind, path, script and attribute.
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b);

// The builder's record of one merged binding.
struct MergedBindingValue
{
    std::int32_t kind = 10;
    std::int32_t curveIndex = -1;
    // 3 must be animated, 2 a Transform binding kept constant at one value by every clip, 0
    // not yet classified.
    std::int32_t constancy = 0;
    std::uint32_t defaultValue[4] = {};
};

struct MergedBindingEntry
{
    GenericBinding binding;
    MergedBindingValue* value;
};
// Greater constancy first, then GenericBindingLess.
bool MergedBindingLess(const MergedBindingEntry& a, const MergedBindingEntry& b);

// An open-addressing hash map from binding to value record, entries never removed. It starts
// with 32 buckets and doubles while the entries after an insertion would exceed half the
// buckets; probing visits h + 1, h + 1 + 2, h + 1 + 2 + 3 and so on.
class MergedBindingTable
{
public:
    MergedBindingTable();

    MergedBindingValue* Find(const GenericBinding& binding);
    MergedBindingValue& InsertOrFind(const GenericBinding& binding);
    std::uint32_t Size() const { return m_Size; }
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(m_Buckets.size()); }
    // Every entry, sorted by MergedBindingLess; the values stay owned by the table.
    dynamic_array<MergedBindingEntry> SortedEntries();

private:
    struct Bucket
    {
        GenericBinding key;
        MergedBindingValue value;
    };
    std::uint32_t Slot(const GenericBinding& binding) const;
    void Grow(std::uint32_t bucketCount);

    dynamic_array<Bucket> m_Buckets;
    std::uint32_t m_Size = 0;
};
