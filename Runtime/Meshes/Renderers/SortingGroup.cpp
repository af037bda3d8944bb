#include "Runtime/Meshes/Renderers/SortingGroup.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <vector>

TypeRecord SortingGroup::s_TypeRecord;

// The renderers and groups of one subtree, in subtree order.
struct SortingMembers
{
    std::vector<Renderer*> renderers;
    std::vector<SortingGroup*> groups;
};

namespace
{
constexpr std::uint32_t kParentChanged = 0x80;
constexpr int kMaxParentWalk = 4096;
constexpr int kInsertionSortLimit = 31;
// The frame loop's entry for the sorting groups' update.
constexpr int kSortingGroupsFrameSlot = 85;

void UpdateSortingGroupsOncePerFrame()
{
    GetSortingGroupManager().UpdateAll();
}

Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    if ((data.GetData<std::int32_t>() & kParentChanged) != 0)
        static_cast<SortingGroup*>(receiver)->MarkDirty();
}

// The first group on the game object or its nearest ancestor that has one.
SortingGroup* FindGroupInParents(const GameObject* gameObject)
{
    const Transform* transform = TransformOf(gameObject);
    for (int depth = 0; transform != nullptr && depth < kMaxParentWalk;
         ++depth, transform = transform->GetParent())
        if (const GameObject* owner = transform->GetGameObject())
            if (SortingGroup* group = owner->QueryComponent<SortingGroup>())
                return group;
    return nullptr;
}

template <class Visit>
void ForEachInSubtree(const GameObject* root, Visit visit)
{
    std::vector<const Transform*> pending;
    if (const Transform* transform = TransformOf(root))
        pending.push_back(transform);
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        if (const GameObject* gameObject = transform->GetGameObject())
            visit(*gameObject);
        // Children pushed last-first, so they are visited in child order.
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            if (const Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
}

SortingMembers CollectMembers(const GameObject* root)
{
    SortingMembers members;
    ForEachInSubtree(root, [&](const GameObject& gameObject)
    {
        for (std::size_t c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Velta::Component& component = gameObject.GetComponentAt(c);
            if (component.IsDerivedFrom(Renderer::s_TypeRecord))
                members.renderers.push_back(static_cast<Renderer*>(&component));
            else if (component.IsDerivedFrom(SortingGroup::s_TypeRecord))
                members.groups.push_back(static_cast<SortingGroup*>(&component));
        }
    });
    return members;
}

void SetRenderersGroupPart(const GameObject& gameObject, std::uint32_t index)
{
    for (std::size_t c = 0; c < gameObject.GetComponentCount(); ++c)
    {
        Velta::Component& component = gameObject.GetComponentAt(c);
        if (component.IsDerivedFrom(Renderer::s_TypeRecord))
            static_cast<Renderer&>(component).SetSortingGroupPart(index);
    }
}

std::uint32_t GroupPartOf(const Renderer& renderer)
{
    return renderer.GetRendererData().block.sortingGroupKey >> 12;
}

struct Member
{
    std::uint32_t key;
    Renderer* renderer;
    SortingGroup* group;
};
} // namespace

SortingGroup::SortingGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_DirtyNode.owner = this;
}

SortingGroup::~SortingGroup()
{
    SortingGroupManager::UnlinkDirty(m_DirtyNode);
}

void SortingGroup::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleTransformChanged,
                                                &MessageParameterTypes::Int);
    PlayerLoopSlotTable[kSortingGroupsFrameSlot] = &UpdateSortingGroupsOncePerFrame;
}

void SortingGroup::CleanupClass()
{
    if (PlayerLoopSlotTable[kSortingGroupsFrameSlot] == &UpdateSortingGroupsOncePerFrame)
        PlayerLoopSlotTable[kSortingGroupsFrameSlot] = nullptr;
}

bool SortingGroup::IsActive() const
{
    return GetEnabled() && IsAddedToManager() && m_OwnIndex != kNoIndex;
}

std::uint32_t SortingGroup::Key() const
{
    return (std::uint32_t(std::int32_t(m_SortingLayer) + 32768) << 16) +
           std::uint32_t(std::int32_t(m_SortingOrder) + 32768);
}

void SortingGroup::SetSortingLayerValue(int value)
{
    m_SortingLayer = std::int16_t(value);
    MarkDirty();
}

void SortingGroup::SetSortingOrder(int order)
{
    m_SortingOrder = std::int16_t(order);
    MarkDirty();
}

void SortingGroup::MarkDirtyAndQueue()
{
    m_Dirty = true;
    if (m_OwnIndex != kNoIndex)
        GetSortingGroupManager().LinkDirty(m_DirtyNode);
}

SortingGroup* SortingGroup::FindEnclosingActiveGroup(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    for (int step = 0; step < kMaxParentWalk; ++step)
    {
        SortingGroup* group = FindGroupInParents(gameObject);
        if (group == nullptr)
            return nullptr;
        if (group->IsActive())
            return group;
        const Transform* transform = TransformOf(group->GetGameObject());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent == nullptr)
            return nullptr;
        gameObject = parent->GetGameObject();
    }
    return nullptr;
}

void SortingGroup::MarkDirty()
{
    m_ParentGroupIndex = kNoIndex;
    if (IsActive())
    {
        m_Dirty = true;
        GetSortingGroupManager().LinkDirty(m_DirtyNode);
        return;
    }
    if (SortingGroup* enclosing = FindEnclosingActiveGroup(*this))
    {
        enclosing->MarkDirtyAndQueue();
        return;
    }
    const std::uint32_t ownIndex = m_OwnIndex;
    ForEachInSubtree(GetGameObject(), [&](const GameObject& gameObject)
    {
        SortingGroup* nested = gameObject.QueryComponent<SortingGroup>();
        if (nested != nullptr && nested != this && nested->m_ParentGroupIndex == ownIndex &&
            ownIndex != kNoIndex)
        {
            nested->m_ParentGroupIndex = kNoIndex;
            nested->MarkDirtyAndQueue();
        }
    });
    PropagateGroupIndex();
}

void SortingGroup::PropagateGroupIndex()
{
    const std::uint32_t index = IsActive() ? m_OwnIndex : kNoIndex;
    const GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    SetRenderersGroupPart(*gameObject, index);
    std::vector<const Transform*> pending;
    if (const Transform* transform = TransformOf(gameObject))
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        const GameObject* child = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (child == nullptr)
            continue;
        SortingGroup* nested = child->QueryComponent<SortingGroup>();
        if (nested != nullptr && nested->IsActive())
        {
            nested->m_ParentGroupIndex = index;
            continue;
        }
        SetRenderersGroupPart(*child, index);
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
}

void SortingGroup::RebuildHierarchy()
{
    SortingGroup* root = this;
    for (int step = 0; step < kMaxParentWalk; ++step)
    {
        const Transform* transform = TransformOf(root->GetGameObject());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        SortingGroup* enclosing = parent != nullptr ? FindEnclosingActiveGroup(*parent) : nullptr;
        if (enclosing == nullptr || enclosing == root)
            break;
        root = enclosing;
    }
    const SortingMembers members = CollectMembers(root->GetGameObject());
    for (SortingGroup* group : members.groups)
        if (group->IsActive())
        {
            group->PropagateGroupIndex();
            group->m_Dirty = false;
        }
    const std::size_t count = members.renderers.size() + members.groups.size();
    if (count > std::size_t(kMaxMembers))
    {
        ErrorString(FormatString("Number of renderers and sorting groups handled (%d) is greater "
                                 "than the limit (%d), Sorting Group is disabled.",
                                 int(count), kMaxMembers));
        return;
    }
    const std::uint32_t written = root->IsActive() ? root->m_OwnIndex : kNoIndex;
    root->AssignSortingOrder(1, written, root->m_OwnIndex, members);
}

std::uint32_t SortingGroup::AssignSortingOrder(std::uint32_t first, std::uint32_t written,
                                               std::uint32_t group,
                                               const SortingMembers& members)
{
    std::vector<Member> list;
    for (Renderer* renderer : members.renderers)
        if (GroupPartOf(*renderer) == group)
            list.push_back({renderer->GetRendererData().block.sortingKey, renderer, nullptr});
    for (SortingGroup* nested : members.groups)
        if (nested->m_ParentGroupIndex == group && nested != this)
            list.push_back({nested->Key(), nullptr, nested});
    auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
    // Short lists keep the subtree order of equal keys; long ones need not.
    if (list.size() <= std::size_t(kInsertionSortLimit))
        std::stable_sort(list.begin(), list.end(), byKey);
    else
        std::sort(list.begin(), list.end(), byKey);
    for (const Member& member : list)
    {
        std::uint32_t next = first + 1;
        if (member.group != nullptr)
        {
            SortingGroup& nested = *member.group;
            nested.m_OrderInParent = first & 0xFFFu;
            if (nested.IsActive())
                next = nested.AssignSortingOrder(
                    first + 1, written != kNoIndex ? written : nested.m_OwnIndex,
                    nested.m_OwnIndex, members);
            nested.m_Dirty = false;
        }
        else
        {
            member.renderer->GetRendererDataForUpdate().block.sortingGroupKey =
                (written << 12) | (first & 0xFFFu);
        }
        first = next;
    }
    return first;
}

void SortingGroup::AddToManager()
{
    GetSortingGroupManager().Add(*this);
    MarkDirty();
}

void SortingGroup::RemoveFromManager()
{
    MarkDirty();
    GetSortingGroupManager().Remove(*this);
    SortingGroupManager::UnlinkDirty(m_DirtyNode);
}

void SortingGroup::RunUpdate()
{
    if (m_Dirty)
        RebuildHierarchy();
}

void SortingGroup::ReleaseBeforeDestroy()
{
    if (m_OwnIndex != kNoIndex)
        GetSortingGroupManager().Remove(*this);
    SortingGroupManager::UnlinkDirty(m_DirtyNode);
    Behaviour::ReleaseBeforeDestroy();
}

void SortingGroup::WillDestroy()
{
    if (GetEnabled() && GetGameObject() != nullptr)
    {
        SetEnabled(false);
        MarkDirty();
    }
    Behaviour::WillDestroy();
}

void SortingGroup::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if (awakeMode == 0 || (awakeMode & 0x4) != 0 || (awakeMode & 0x10) != 0)
        MarkDirty();
}

void SortingGroup::ResetAfterAdd()
{
    m_SortingLayerID = 0;
    m_SortingLayer = 0;
    m_SortingOrder = 0;
    MarkDirty();
}

template <class TransferFunction>
void SortingGroup::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SortingGroup, Behaviour, TransferFields)

void Renderer::UpdateSortingGroup()
{
    if (SortingGroup* group = SortingGroup::FindEnclosingActiveGroup(*this))
        group->MarkDirtyAndQueue();
    else
        SetSortingGroupPart(kNoSortingGroup);
}
