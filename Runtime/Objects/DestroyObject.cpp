#include "Runtime/Objects/DestroyObject.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr const char* kDestroyedTwiceMessage =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in "
    "OnDisable or OnDestroy.";
constexpr const char* kGameObjectActivatingMessage =
    "Cannot destroy GameObject while it is being activated or deactivated.";

void LogDestroyError(const char* message, std::int32_t instanceId)
{
    VELTA_LOG_ENTRY(message, kLogFlagError, instanceId);
}

// True when the id still resolves to the object; callbacks may have destroyed it.
bool StillExists(std::int32_t instanceId, const Object* object)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return instanceId != 0 && map != nullptr && map->Find(instanceId) == object;
}

bool IsChildActivationPhase(std::uint32_t state)
{
    return (state & (GameObject::kActivating | GameObject::kDeactivating)) != 0;
}

bool IsOfClassNamed(const Object& object, const char* className)
{
    const TypeRecord* record = FindTypeByName(className);
    return record != nullptr && object.IsDerivedFrom(*record);
}

void DestroyComponentChecked(Velta::Component& component, bool force)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.destroyStarted != nullptr && IsScriptComponent(component) && hooks.destroyStarted(component))
    {
        LogDestroyError(kDestroyedTwiceMessage, 0);
        return;
    }
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr)
    {
        component.WillDestroy();
        DeleteObjectAndFree(&component);
        return;
    }
    if (IsImmediateDestroyBlocked())
    {
        LogDestroyError("Destroying components immediately is not permitted during physics "
                        "trigger/contact, animation event callbacks or OnValidate. You must use "
                        "Destroy instead.",
                        component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        LogDestroyError(kDestroyedTwiceMessage, 0);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogDestroyError("Cannot destroy Component while GameObject is being activated or "
                        "deactivated.",
                        gameObject->GetInstanceID());
        return;
    }
    if (!force)
    {
        basic_string error;
        if (!CanRemoveComponent(component, &error))
        {
            LogDestroyError(error.c_str(), component.GetInstanceID());
            return;
        }
    }
    const TypeRecord* transformRecord = TransformTypeRecord();
    if (transformRecord != nullptr && component.IsDerivedFrom(*transformRecord))
    {
        const char* className = component.GetClassName();
        const basic_string message = FormatString(
            "Can't destroy %s component of '%s'. If you want to destroy the game object, please "
            "call 'Destroy' on the game object instead. Destroying the %s component is not "
            "allowed.",
            className, gameObject->GetName(), className);
        LogDestroyError(message.c_str(), component.GetInstanceID());
        return;
    }

    const std::int32_t instanceId = component.GetInstanceID();
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(1);
        if (!StillExists(instanceId, &component))
            return;
    }
    component.WillDestroy();
    if (!StillExists(instanceId, &component))
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index < 0)
        LogDestroyError("Component Removing internal failure", 0);
    else
        gameObject->RemoveComponentAt(static_cast<std::size_t>(index));
    DeleteObjectAndFree(&component);
}

void DestroyGameObjectChecked(GameObject& gameObject)
{
    if (IsImmediateDestroyBlocked())
    {
        LogDestroyError("Destroying GameObjects immediately is not permitted during physics "
                        "trigger/contact, animation event callbacks or OnValidate. You must use "
                        "Destroy instead.",
                        gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsDestroying())
    {
        LogDestroyError(kDestroyedTwiceMessage, 0);
        return;
    }
    if (gameObject.IsActivating())
    {
        LogDestroyError(kGameObjectActivatingMessage, gameObject.GetInstanceID());
        return;
    }
    if (Velta::Component* transform = gameObject.QueryTransform())
    {
        GameObject* parent = ParentGameObjectOf(*transform);
        if (parent != nullptr && IsChildActivationPhase(parent->GetActivationState()))
        {
            LogDestroyError("Cannot destroy GameObject while it's parent is being activated or "
                            "deactivated.",
                            gameObject.GetInstanceID());
            return;
        }
    }
    DestroyGameObjectHierarchy(gameObject);
}

// One hierarchy walk resolves the transform class once instead of at every game object.
struct SubtreeWalk
{
    const TypeRecord* transformRecord;

    Velta::Component* TransformOf(const GameObject& gameObject) const
    {
        return transformRecord != nullptr ? gameObject.QueryComponentOfType(*transformRecord)
                                          : nullptr;
    }

    template <class Visit>
    void ForEachChild(GameObject& gameObject, Visit&& visit) const
    {
        Velta::Component* transform = TransformOf(gameObject);
        if (transform == nullptr)
            return;
        const std::size_t childCount = TransformChildCount(*transform);
        for (std::size_t i = 0; i < childCount; ++i)
            if (GameObject* child = TransformChildGameObject(*transform, i))
                visit(*child);
    }
};

std::size_t PrepareSubtreeForDestroy(GameObject& gameObject, const SubtreeWalk& walk)
{
    if (gameObject.IsActivating())
    {
        LogDestroyError(kGameObjectActivatingMessage, gameObject.GetInstanceID());
        return 0;
    }
    gameObject.WillDestroyComponents();
    std::size_t count = gameObject.GetComponentCount() + 1;
    walk.ForEachChild(gameObject, [&count, &walk](GameObject& child)
                      { count += PrepareSubtreeForDestroy(child, walk); });
    return count;
}

// The whole subtree is listed, children before their parent, before anything is batched: a
// full batch is handed to the worker at once, and the destructors it runs must not race with
// a walk over the hierarchy. The walk goes from transform to child transform: the game objects
// and their component lists stay untouched, sparing each node two dependent memory reads.
// Every transform is a Transform (the hierarchy hooks are those of the Transform class), and a
// child without a game object is left out with its subtree, as a walk over game objects would.
void ListSubtreeChildrenFirst(Transform& transform, GameObject& gameObject,
                              std::vector<Transform*>& pending, std::vector<GameObject*>& order)
{
    const std::size_t first = pending.size();
    const std::size_t childCount = transform.GetChildCount();
    for (std::size_t i = 0; i < childCount; ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child != nullptr && child->GetGameObject() != nullptr)
            pending.push_back(child);
    }
    const std::size_t end = pending.size();
    for (std::size_t i = first; i < end; ++i)
        ListSubtreeChildrenFirst(*pending[i], *pending[i]->GetGameObject(), pending, order);
    pending.resize(first);
    order.push_back(&gameObject);
}

void CollectGameObject(GameObject& gameObject, DeleteBatch& batch)
{
    if (gameObject.IsActivating())
    {
        LogDestroyError(kGameObjectActivatingMessage, gameObject.GetInstanceID());
        return;
    }
    CheckDestroyAllowed(&gameObject);
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // A pair whose component could not be loaded holds null; there is nothing to delete.
        Velta::Component* component = gameObject.GetComponentPairAt(i).component;
        if (component == nullptr)
            continue;
        CheckDestroyAllowed(component);
        DeleteBatch::Add(component, batch);
    }
    DeleteBatch::Add(&gameObject, batch);
}

void DetachSubtree(GameObject& gameObject, const SubtreeWalk& walk)
{
    Velta::Component* transform = walk.TransformOf(gameObject);
    if (transform == nullptr)
        return;
    if (Transform* engineTransform = dynamic_cast<Transform*>(transform))
        engineTransform->DetachForDestroy();
}
} // namespace

bool CheckDestroyAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontAllowDestruction) == 0)
        return true;
    const basic_string message =
        FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName());
    LogDestroyError(message.c_str(), object->GetInstanceID());
    return false;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    const SubtreeWalk walk{TransformTypeRecord()};
    gameObject.Deactivate(2);
    const std::size_t count = PrepareSubtreeForDestroy(gameObject, walk);
    DetachSubtree(gameObject, walk);
    if (count == 0)
        return;
    std::vector<GameObject*> order;
    order.reserve(count);
    if (Transform* transform = dynamic_cast<Transform*>(walk.TransformOf(gameObject)))
    {
        std::vector<Transform*> pending;
        pending.reserve(count);
        ListSubtreeChildrenFirst(*transform, gameObject, pending, order);
    }
    else
        order.push_back(&gameObject);
    DeleteBatch batch;
    DeleteBatch::Begin(batch, count);
    for (GameObject* listed : order)
        CollectGameObject(*listed, batch);
    DeleteBatch::Commit(batch);
}

void DestroyObjectChecked(Object* object, bool forceComponentRemoval)
{
    if (object == nullptr)
        return;
    if (object->Is<Velta::Component>())
    {
        DestroyComponentChecked(*static_cast<Velta::Component*>(object), forceComponentRemoval);
        return;
    }
    if (object->Is<GameObject>())
    {
        DestroyGameObjectChecked(*static_cast<GameObject*>(object));
        return;
    }
    if (IsOfClassNamed(*object, "AssetBundle"))
    {
        LogDestroyError("Destroying AssetBundle directly is not permitted.\nUse "
                        "AssetBundle.UnloadBundle to destroy an AssetBundle.",
                        object->GetInstanceID());
        return;
    }
    DeleteObjectAndFree(object);
}
