#include "Runtime/Quenix/ScriptMessages.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingString.h"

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

// Queued native messages: values are kept alive for the delivery that converts them.
class QuenixScriptMessageDispatcher final : public ScriptMessageDispatcher
{
public:
    GameObject* FindGameObject(const char* path) override
    {
        Transform* transform = FindGameObjectByPath(path != nullptr ? path : "");
        return transform != nullptr ? transform->GetGameObject() : nullptr;
    }

    bool SendToScripts(GameObject& gameObject, const char* methodName, ScriptingObject* argument) override
    {
        const bool received = ScriptingSendMessage(gameObject, methodName, argument);
        m_Kept.clear();
        return received;
    }

    ScriptingObject* BoxInt32(std::int32_t value) override
    {
        return Keep(ScriptingBoxValue(GetCorlibTypes().int32, &value));
    }
    ScriptingObject* BoxFloat(float value) override { return Keep(ScriptingBoxValue(GetCorlibTypes().single, &value)); }
    ScriptingObject* NewString(const char* chars, std::uint32_t length) override
    {
        return Keep(ScriptingStringNewLength(chars, static_cast<std::int32_t>(length)));
    }
    ScriptingObject* NewObjectArray(std::int32_t count) override
    {
        return Keep(ScriptingArrayNew(GetCorlibTypes().systemObject, count));
    }
    void SetArrayElement(ScriptingObject& array, std::int32_t index, ScriptingObject* element) override
    {
        ScriptingArraySetReference(&array, index, element);
    }

private:
    ScriptingObject* Keep(ScriptingObjectPtr object)
    {
        m_Kept.push_back(object);
        return object.Get();
    }

    std::vector<ScriptingObjectPtr> m_Kept;
};

QuenixScriptMessageDispatcher* s_Dispatcher = nullptr;
} // namespace

bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    if (!gameObject.IsActiveInHierarchy() || methodName == nullptr)
        return false;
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

void InstallScriptMessageDispatcher()
{
    if (s_Dispatcher == nullptr)
        s_Dispatcher = new QuenixScriptMessageDispatcher();
    SetScriptMessageDispatcher(s_Dispatcher);
}

void UninstallScriptMessageDispatcher()
{
    if (GetScriptMessageDispatcher() == s_Dispatcher)
        SetScriptMessageDispatcher(nullptr);
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
}
