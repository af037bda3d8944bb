#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <new>
#include <vector>

namespace
{
TransformHierarchyChangeDispatch* s_HierarchyDispatch = nullptr;
constexpr std::size_t kStackEntries = 124;
} // namespace

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch()
{
    return s_HierarchyDispatch;
}

void CreateTransformHierarchyChangeDispatch()
{
    if (s_HierarchyDispatch != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(TransformHierarchyChangeDispatch),
                                 alignof(TransformHierarchyChangeDispatch), kMemDefault,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    s_HierarchyDispatch = new (memory) TransformHierarchyChangeDispatch();
}

void DestroyTransformHierarchyChangeDispatch()
{
    if (s_HierarchyDispatch == nullptr)
        return;
    s_HierarchyDispatch->~TransformHierarchyChangeDispatch();
    LabelFree(s_HierarchyDispatch, kMemDefault);
    s_HierarchyDispatch = nullptr;
}

std::int32_t TransformHierarchyChangeDispatch::RegisterSystem(std::uint32_t kinds,
                                                              Callback callback)
{
    for (int i = 0; i < kMaxSystems; ++i)
    {
        if (m_Entries[i].kinds != 0)
            continue;
        m_Entries[i] = {kinds, callback};
        m_UsedSystems |= 1u << i;
        return i;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

bool TransformHierarchyChangeDispatch::AnySystemHandles(std::uint32_t kinds) const
{
    for (const Entry& entry : m_Entries)
        if ((entry.kinds & kinds) != 0 && entry.callback != nullptr)
            return true;
    return false;
}

template <class NextNode>
void TransformHierarchyChangeDispatch::Dispatch(TransformHierarchy& store, std::int32_t node,
                                                std::uint32_t count, std::uint32_t kinds,
                                                NextNode nextNode)
{
    // Most changes interest no system; they must not pay for the node list.
    if (!AnySystemHandles(kinds))
        return;
    TransformAccess stackEntries[kStackEntries];
    std::vector<TransformAccess> heapEntries;
    TransformAccess* entries = stackEntries;
    if (count > kStackEntries)
    {
        heapEntries.resize(count);
        entries = heapEntries.data();
    }
    for (int system = 0; system < kMaxSystems; ++system)
    {
        const Entry& entry = m_Entries[system];
        if ((entry.kinds & kinds) == 0 || entry.callback == nullptr)
            continue;
        int found = 0;
        std::int32_t current = node;
        for (std::uint32_t i = 0; i < count && current >= 0; ++i, current = nextNode(current))
            if ((store.hierarchyInterest[current] & (1u << system)) != 0)
                entries[found++] = {&store, current};
        if (found > 0)
            entry.callback(entries, found);
    }
}

void TransformHierarchyChangeDispatch::DispatchSubtree(TransformHierarchy& store, std::int32_t node,
                                                       std::uint32_t kinds)
{
    Dispatch(store, node, store.subtreeSizes[node], kinds,
             [&store](std::int32_t n) { return store.next[n]; });
}

void TransformHierarchyChangeDispatch::DispatchAncestors(TransformHierarchy& store,
                                                         std::int32_t node, std::uint32_t kinds)
{
    std::uint32_t depth = 0;
    for (std::int32_t a = node; a >= 0; a = store.parentIndices[a])
        ++depth;
    Dispatch(store, node, depth, kinds,
             [&store](std::int32_t n) { return store.parentIndices[n]; });
}
