#include "Runtime/Meshes/Renderers/SortingGroupManager.h"

#include "Runtime/Meshes/Renderers/SortingGroup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

SortingGroupManager& GetSortingGroupManager()
{
    static SortingGroupManager manager;
    return manager;
}

SortingGroupManager::SortingGroupManager()
{
    m_DirtyHead.next = m_DirtyHead.previous = &m_DirtyHead;
}

void SortingGroupManager::Add(SortingGroup& group)
{
    group.SetOwnIndex(std::uint32_t(m_Active.size()));
    m_Active.push_back(&group);
}

void SortingGroupManager::Remove(SortingGroup& group)
{
    const std::uint32_t index = group.GetOwnIndex();
    if (index == SortingGroup::kNoIndex || index >= m_Active.size())
        return;
    SortingGroup* last = m_Active.back();
    m_Active[index] = last;
    m_Active.pop_back();
    group.SetOwnIndex(SortingGroup::kNoIndex);
    // The group moved into the hole carries a new index: its members must learn it.
    if (last != &group)
    {
        last->SetOwnIndex(index);
        if (last->IsActive())
            last->MarkDirtyAndQueue();
    }
}

void SortingGroupManager::LinkDirty(SortingGroupDirtyNode& node)
{
    UnlinkDirty(node);
    node.previous = m_DirtyHead.previous;
    node.next = &m_DirtyHead;
    m_DirtyHead.previous->next = &node;
    m_DirtyHead.previous = &node;
}

void SortingGroupManager::UnlinkDirty(SortingGroupDirtyNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.next = node.previous = nullptr;
}

void SortingGroupManager::UpdateAll()
{
    // Taken from the front one at a time: a rebuild may link or move other groups.
    while (m_DirtyHead.next != &m_DirtyHead)
    {
        SortingGroupDirtyNode* node = m_DirtyHead.next;
        UnlinkDirty(*node);
        if (node->owner->IsDirty())
            node->owner->RebuildHierarchy();
    }
    m_RootData.resize(m_Active.size());
    for (std::size_t i = 0; i < m_Active.size(); ++i)
    {
        SortingGroup& group = *m_Active[i];
        if (group.GetParentGroupIndex() != SortingGroup::kNoIndex)
            continue;
        const GameObject* gameObject = group.GetGameObject();
        const auto* transform =
            gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
        m_RootData[i].position = transform != nullptr ? transform->WorldPosition() : Vector3f();
        m_RootData[i].key = group.Key();
    }
}

void SortingGroupManager::Clear()
{
    while (m_DirtyHead.next != &m_DirtyHead)
        UnlinkDirty(*m_DirtyHead.next);
    m_Active.clear();
    m_RootData.clear();
}
