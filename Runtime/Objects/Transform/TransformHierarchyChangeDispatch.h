#pragma once

#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

#include <cstdint>

// Systems that must react at once to structural changes of transform trees register here
// and are called synchronously with the affected nodes that carry their interest bit.
class TransformHierarchyChangeDispatch
{
public:
    // Kinds of structural change (bits).
    static constexpr std::uint32_t kMovedToNewStore = 1;
    static constexpr std::uint32_t kDescendantsChanged = 2;
    static constexpr std::uint32_t kReparented = 4;
    static constexpr std::uint32_t kWillDestroy = 8;
    static constexpr int kMaxSystems = 31;

    using Callback = void (*)(const TransformAccess* entries, int count);

    // Answers the system's index, or -1 after reporting an error when all 31 are taken.
    std::int32_t RegisterSystem(std::uint32_t kinds, Callback callback);
    void DispatchSubtree(TransformHierarchy& store, std::int32_t node, std::uint32_t kinds);
    void DispatchAncestors(TransformHierarchy& store, std::int32_t node, std::uint32_t kinds);

private:
    struct Entry
    {
        std::uint32_t kinds = 0;
        Callback callback = nullptr;
    };
    bool AnySystemHandles(std::uint32_t kinds) const;
    template <class NextNode>
    void Dispatch(TransformHierarchy& store, std::int32_t node, std::uint32_t count,
                  std::uint32_t kinds, NextNode nextNode);

    std::uint32_t m_UsedSystems = 0;
    Entry m_Entries[kMaxSystems];
};

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch();
void CreateTransformHierarchyChangeDispatch();
void DestroyTransformHierarchyChangeDispatch();
