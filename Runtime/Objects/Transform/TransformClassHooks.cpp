#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"

namespace
{
Transform& AsTransform(Velta::Component& component)
{
    return static_cast<Transform&>(component);
}

GameObject* ParentGameObject(Velta::Component& transform)
{
    Transform* parent = AsTransform(transform).GetParent();
    return parent != nullptr ? parent->GetGameObject() : nullptr;
}

std::size_t ChildCount(Velta::Component& transform)
{
    return AsTransform(transform).GetChildCount();
}

GameObject* ChildGameObject(Velta::Component& transform, std::size_t index)
{
    // A child that could not be loaded is null until the consistency check removes it.
    Transform* child = AsTransform(transform).GetChild(index);
    return child != nullptr ? child->GetGameObject() : nullptr;
}

void HandOver(Velta::Component& replaced, Velta::Component& replacement)
{
    Transform::HandOverPlace(AsTransform(replaced), AsTransform(replacement));
}

void InitializeLayoutDefaults(Velta::Component& transform)
{
    AsTransform(transform).InitializeLayoutDefaults();
}

const TransformHierarchyHooks kTransformHooks{&ParentGameObject, &ChildCount, &ChildGameObject,
                                              &HandOver, &InitializeLayoutDefaults};
} // namespace

void Transform::HandOverPlace(Transform& replaced, Transform& replacement)
{
    replaced.StoreTrsToSerializedFields();
    replacement.m_LocalPosition = replaced.m_LocalPosition;
    replacement.m_LocalRotation = replaced.m_LocalRotation;
    replacement.m_LocalScale = replaced.m_LocalScale;
    if (auto* rect = dynamic_cast<UI::RectTransform*>(&replacement))
        rect->InitAnchoredPosition(
            Vector2f(replaced.m_LocalPosition.x, replaced.m_LocalPosition.y));

    replacement.m_Father = replaced.m_Father;
    if (Transform* parent = replaced.m_Father)
    {
        const std::size_t slot = parent->FindChildSlot(&replaced);
        if (slot < parent->m_Children.size())
            parent->m_Children[slot] = &replacement;
    }
    replaced.m_Father = nullptr;
    replacement.m_Children.Resize(0);
    for (Transform* child : replaced.m_Children)
    {
        if (child == nullptr)
            continue;
        child->m_Father = &replacement;
        replacement.m_Children.PushBack(child);
    }
    replaced.m_Children.Resize(0);

    if (replaced.IsInSceneRootList() && !replacement.IsInSceneRootList())
    {
        replacement.m_SceneRootLink.TakePlaceOf(replaced.m_SceneRootLink);
        replacement.m_Scene = replaced.m_Scene;
        replaced.m_Scene = nullptr;
    }

    if (TransformHierarchy* store = replaced.m_Hierarchy)
    {
        store->transforms[replaced.m_Index] = &replacement;
        replacement.BindToNode(store, replaced.m_Index);
        replaced.BindToNode(nullptr, -1);
    }
}

void Transform::InitializeClass()
{
    CreateTransformChangeDispatch();
    CreateTransformHierarchyChangeDispatch();
    SetTransformHierarchyHooks(&kTransformHooks);
}

void Transform::CleanupClass()
{
    SetTransformHierarchyHooks(nullptr);
    DestroyTransformHierarchyChangeDispatch();
    DestroyTransformChangeDispatch();
}
