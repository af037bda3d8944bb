#include "Runtime/Quenix/ScriptMessages.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Quenix/QuenixBehaviour.h"

#include <unordered_set>
#include <vector>

namespace
{
// Hierarchies deeper than this are not followed further (a damaged hierarchy cannot loop).
constexpr std::size_t kMaxHierarchyDepth = 4096;

GameObject* LiveGameObject(std::int32_t instanceId)
{
    return static_cast<GameObject*>(InstanceIdToObjectOfType(instanceId, GameObject::s_TypeRecord));
}

Transform* TransformOf(const GameObject& gameObject)
{
    Velta::Component* transform = gameObject.QueryTransform();
    return transform != nullptr ? static_cast<Transform*>(transform) : nullptr;
}

bool Broadcast(GameObject& gameObject, const char* methodName, ScriptingObject* argument, std::size_t depth,
               std::unordered_set<std::int32_t>& visited)
{
    if (!visited.insert(gameObject.GetInstanceID()).second)
        return false;
    bool received = ScriptingSendMessage(gameObject, methodName, argument);
    Transform* transform = TransformOf(gameObject);
    if (transform == nullptr || depth >= kMaxHierarchyDepth)
        return received;
    std::vector<std::int32_t> children;
    for (std::size_t i = 0; i < transform->GetChildCount(); ++i)
        if (GameObject* child = transform->GetChild(i)->GetGameObject())
            children.push_back(child->GetInstanceID());
    for (std::int32_t id : children)
        if (GameObject* child = LiveGameObject(id))
            received = Broadcast(*child, methodName, argument, depth + 1, visited) || received;
    return received;
}

} // namespace

bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    if (!gameObject.IsActiveInHierarchy() || methodName == nullptr)
        return false;
    if ((IsImmediateDestroyBlocked() & kBlockedDuringAwake) != 0)
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    const std::int32_t gameObjectId = gameObject.GetInstanceID();
    // Handlers may add or remove components: the behaviours are collected first.
    std::vector<std::int32_t> behaviours;
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject.GetComponentAt(i);
        if (component.IsDerivedFrom(QuenixBehaviour::s_TypeRecord))
            behaviours.push_back(component.GetInstanceID());
    }
    bool received = false;
    for (std::int32_t id : behaviours)
    {
        auto* behaviour = static_cast<QuenixBehaviour*>(InstanceIdToObjectOfType(id, QuenixBehaviour::s_TypeRecord));
        if (behaviour == nullptr || !behaviour->IsInstanceAlive())
            continue;
        const ScriptingMethod* method = behaviour->FindMethodByName(methodName);
        if (method == nullptr)
            continue;
        behaviour->RunMethodAsCoroutine(method, 0, argument);
        received = true;
        if (LiveGameObject(gameObjectId) == nullptr)
            return true;
    }
    return received;
}

bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    std::unordered_set<std::int32_t> visited;
    return Broadcast(gameObject, methodName, argument, 0, visited);
}

bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    std::vector<std::int32_t> chain{gameObject.GetInstanceID()};
    Transform* transform = TransformOf(gameObject);
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr && chain.size() < kMaxHierarchyDepth; parent = parent->GetParent())
        if (GameObject* owner = parent->GetGameObject())
            chain.push_back(owner->GetInstanceID());
    bool received = false;
    for (std::int32_t id : chain)
        if (GameObject* target = LiveGameObject(id))
            received = ScriptingSendMessage(*target, methodName, argument) || received;
    return received;
}
