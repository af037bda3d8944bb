#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class SortingGroup;

// A group's place in the manager's circular list of groups to rebuild.
struct SortingGroupDirtyNode
{
    SortingGroupDirtyNode* next = nullptr;
    SortingGroupDirtyNode* previous = nullptr;
    SortingGroup* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// What cameras copy of an outermost sorting group to sort it: the group's world position, three
// floats of 1.0 and its key.
struct SortingGroupRootData
{
    Vector3f position;
    float one[3] = {1.0f, 1.0f, 1.0f};
    std::uint32_t key = 0;
};

// The active sorting groups, the root data cameras read, and the groups to renumber this frame.
class SortingGroupManager
{
public:
    SortingGroupManager();
    SortingGroupManager(const SortingGroupManager&) = delete;
    SortingGroupManager& operator=(const SortingGroupManager&) = delete;

    void Add(SortingGroup& group);
    void Remove(SortingGroup& group);
    // Links the node at the end of the dirty list, moving it when it is linked already.
    void LinkDirty(SortingGroupDirtyNode& node);
    static void UnlinkDirty(SortingGroupDirtyNode& node);
    // Rebuilds the dirty groups and refreshes the root data; once a frame.
    void UpdateAll();
    void CopyRootGroupData(std::vector<SortingGroupRootData>& out) const { out = m_RootData; }

    std::size_t GetActiveCount() const { return m_Active.size(); }
    SortingGroup* GetActive(std::size_t index) const { return m_Active[index]; }
    const std::vector<SortingGroupRootData>& GetRootData() const { return m_RootData; }
    void Clear();

private:
    std::vector<SortingGroup*> m_Active;
    std::vector<SortingGroupRootData> m_RootData;
    SortingGroupDirtyNode m_DirtyHead;
};

SortingGroupManager& GetSortingGroupManager();
