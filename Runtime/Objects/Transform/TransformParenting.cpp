#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMessages.h"

namespace
{
using Kinds = TransformHierarchyChangeDispatch;

bool IsBeingDestroyed(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObject() != nullptr &&
           transform->GetGameObject()->IsDestroying();
}

bool IsActivating(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObject() != nullptr &&
           transform->GetGameObject()->IsActivating();
}

void SendToGameObject(Transform* transform, const EngineMessageId& message)
{
    if (transform == nullptr || transform->GetGameObject() == nullptr)
        return;
    MessageData data;
    transform->GetGameObject()->SendMessageToComponents(message, data);
}

void DispatchAncestorsOf(Transform* transform)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (dispatch == nullptr || transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    dispatch->DispatchAncestors(*transform->GetHierarchy(), transform->GetNodeIndex(),
                                Kinds::kDescendantsChanged);
}

// Takes first..last out of the chain and onto the free chain, and shrinks the ancestors.
void ReleaseRun(TransformHierarchy& store, std::int32_t first, std::int32_t last,
                std::int32_t parentNode, std::uint32_t count)
{
    TransformHierarchy::Unlink(store, first, last);
    TransformHierarchy::AddToSubtreeSizes(store, parentNode, -static_cast<std::int32_t>(count));
    TransformHierarchy::PushFree(store, first, last);
}
} // namespace

void Transform::RemoveFromParentList()
{
    if (m_Father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = m_Father->m_Children;
    const std::size_t slot = m_Father->FindChildSlot(this);
    if (slot == siblings.size())
        return;
    for (std::size_t i = slot + 1; i < siblings.size(); ++i)
        siblings[i - 1] = siblings[i];
    siblings.Resize(siblings.size() - 1);
}

void Transform::MoveSubtreeToParent(Transform* oldParent, Transform* newParent,
                                    std::int32_t insertAfter, std::uint32_t& hierarchyKinds)
{
    TransformHierarchy* oldStore = m_Hierarchy;
    const std::int32_t node = m_Index;
    const std::uint32_t count = oldStore->subtreeSizes[node];
    const std::int32_t last = TransformHierarchy::LastInSubtree(*oldStore, node);
    hierarchyKinds = Kinds::kMovedToNewStore | Kinds::kReparented;

    if (newParent == nullptr)
    {
        TransformHierarchy* store = TransformHierarchy::Create(count);
        TransformHierarchy::CopySubtree(*oldStore, node, *store, 0, false);
        ReleaseRun(*oldStore, node, last, oldParent->m_Index, count);
        TransformHierarchy::RebindSubtree(*store, 0);
        return;
    }
    TransformHierarchy& store = *newParent->m_Hierarchy;
    if (oldParent != nullptr && oldStore == &store)
    {
        hierarchyKinds = Kinds::kReparented;
        TransformHierarchy::Unlink(store, node, last);
        TransformHierarchy::AddToSubtreeSizes(store, oldParent->m_Index,
                                              -static_cast<std::int32_t>(count));
        TransformHierarchy::LinkAfter(store, insertAfter, node, last);
        TransformHierarchy::AddToSubtreeSizes(store, newParent->m_Index,
                                              static_cast<std::int32_t>(count));
        TransformHierarchy::RebindSubtree(store, node);
        return;
    }
    const TransformHierarchy::NodeRun run =
        TransformHierarchy::CopySubtreeIntoFreeNodes(*oldStore, node, store, 0, false);
    if (oldParent == nullptr)
        TransformHierarchy::Destroy(oldStore);
    else
        ReleaseRun(*oldStore, node, last, oldParent->m_Index, count);
    TransformHierarchy::LinkAfter(store, insertAfter, run.first, run.last);
    TransformHierarchy::AddToSubtreeSizes(store, newParent->m_Index,
                                          static_cast<std::int32_t>(count));
    TransformHierarchy::RebindSubtree(store, run.first);
}

bool Transform::SetParent(Transform* newParent, SetParentMode mode)
{
    Transform* oldParent = m_Father;
    if (newParent == oldParent)
        return true;
    if (IsBeingDestroyed(this) || IsBeingDestroyed(newParent))
        return false;
    if (IsActivating(oldParent) || IsActivating(newParent))
    {
        ErrorStringObject(
            "Cannot change GameObject hierarchy while activating or deactivating the parent.",
            GetInstanceID());
        return false;
    }
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    EnsureHierarchy();
    if (newParent != nullptr)
        newParent->EnsureHierarchy();
    {
        MessageData data;
        SendMessageToSubtree(kOnBeforeTransformParentChanged, data);
    }
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (mode == kWorldPositionStays)
    {
        WorldPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = WorldRotationAndScale();
    }

    UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(this);
    UI::RectTransform::WorldRect worldRect{};
    if (rect != nullptr)
        worldRect = rect->CaptureWorldRect();

    // The scene a transform that becomes a root joins: that of the tree it leaves.
    VeltaScene* formerScene = oldParent != nullptr ? oldParent->RootScene() : nullptr;
    RemoveFromParentList();
    std::int32_t insertAfter = -1;
    if (newParent != nullptr)
    {
        if (oldParent == nullptr || oldParent->m_Hierarchy != newParent->m_Hierarchy)
        {
            const std::uint32_t needed =
                m_Hierarchy->subtreeSizes[m_Index] + newParent->m_Hierarchy->subtreeSizes[0];
            if (newParent->m_Hierarchy->capacity < needed)
                newParent->ResizeHierarchy(2 * needed);
        }
        insertAfter = newParent->LastDescendantIndex();
        newParent->m_Children.PushBack(this);
    }
    m_Father = newParent;

    std::uint32_t hierarchyKinds = 0;
    MoveSubtreeToParent(oldParent, newParent, insertAfter, hierarchyKinds);
    TransformHierarchy& store = *m_Hierarchy;
    TransformChangeDispatch::MarkSubtree(
        store, m_Index, store.positionSystems | store.rotationSystems | store.scaleSystems);
    if (mode == kWorldPositionStays)
    {
        TransformHierarchy::SetWorldPose(store, m_Index, worldPosition, worldRotation,
                                         worldRotationAndScale);
        if (rect != nullptr)
            rect->RestoreWorldRect(worldRect.position, worldRect.size, true);
    }

    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(store);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->DispatchSubtree(store, m_Index, hierarchyKinds);
    DispatchAncestorsOf(oldParent);
    DispatchAncestorsOf(newParent);

    NotifyHierarchyChanged(kParentChanged | kPositionChanged | kRotationChanged | kScaleChanged);
    SendToGameObject(oldParent, kOnTransformChildrenChanged);
    SendToGameObject(newParent, kOnTransformChildrenChanged);

    if (oldParent == nullptr && m_Scene != nullptr)
        m_Scene->RemoveRoot(*this);
    if (newParent == nullptr)
        JoinSceneAsRoot(formerScene);
    return true;
}

void Transform::SetSiblingIndex(std::int32_t index, bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    dynamic_array<Transform*>& siblings = parent->m_Children;
    const std::size_t count = siblings.size();
    if (index >= 0 && static_cast<std::size_t>(index) < count && siblings[index] == this)
        return;
    const std::size_t target =
        static_cast<std::uint32_t>(index) > count - 1 ? count - 1 : static_cast<std::size_t>(index);

    RemoveFromParentList();
    siblings.Resize(count);
    for (std::size_t i = count - 1; i > target; --i)
        siblings[i] = siblings[i - 1];
    siblings[target] = this;

    if (m_Hierarchy != nullptr && parent->m_Hierarchy == m_Hierarchy)
    {
        TransformHierarchy& store = *m_Hierarchy;
        const std::int32_t predecessor =
            target == 0 ? parent->m_Index : siblings[target - 1]->LastDescendantIndex();
        const std::int32_t last = TransformHierarchy::LastInSubtree(store, m_Index);
        TransformHierarchy::Unlink(store, m_Index, last);
        TransformHierarchy::LinkAfter(store, predecessor, m_Index, last);
    }
    if (!notify)
        return;
    DispatchAncestorsOf(parent);
    NotifyHierarchyChanged(kChildrenChanged);
}

void Transform::DetachForDestroy()
{
    if (m_Hierarchy != nullptr)
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            dispatch->DispatchSubtree(*m_Hierarchy, m_Index, Kinds::kWillDestroy);
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    RemoveFromParentList();
    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& store = *m_Hierarchy;
        const std::uint32_t count = store.subtreeSizes[m_Index];
        const std::int32_t last = TransformHierarchy::LastInSubtree(store, m_Index);
        ReleaseRun(store, m_Index, last, parent->m_Index, count);
    }
    DispatchAncestorsOf(parent);
    SendToGameObject(parent, kOnTransformChildrenChanged);
}
