#include "Runtime/Objects/GameObjectQueries.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectActiveLists.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingObject.h"

namespace
{
constexpr std::uint16_t kMainCameraTag = 5;

// The record of a registered and indexed class, or null.
const TypeRecord* IndexedRecordNamed(const char* name)
{
    if (GetTypeRegistry() == nullptr)
        return nullptr;
    const TypeRecord* record = FindTypeByName(name);
    return record != nullptr && record->runtimeTypeIndex != kRuntimeTypeIndexUnassigned ? record
                                                                                        : nullptr;
}

bool IsExactly(const Object& object, const TypeRecord* record)
{
    return record != nullptr && object.GetRuntimeTypeIndex() == record->runtimeTypeIndex;
}

const GameObject* GameObjectOf(const Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is<GameObject>())
        return static_cast<const GameObject*>(object);
    if (object->Is<Velta::Component>())
        return static_cast<const Velta::Component*>(object)->GetGameObject();
    return nullptr;
}

const ScriptingClass* ScriptClassOf(const Object& object)
{
    return ScriptingObjectGetClass(object.GetScriptHandle().Resolve());
}

basic_string QualifiedScriptClassName(const ScriptingClass* scriptClass)
{
    const char* classNamespace = ScriptingClassNamespace(scriptClass);
    if (*classNamespace == '\0')
        return basic_string(ScriptingClassName(scriptClass));
    return FormatString("%s.%s", classNamespace, ScriptingClassName(scriptClass));
}

void AppendComponentsOf(const GameObject& gameObject, const TypeRecord& type,
                        std::vector<Velta::Component*>& out)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& pair = gameObject.GetComponentPairAt(i);
        if (pair.component != nullptr && pair.component->IsDerivedFrom(type))
            out.push_back(pair.component);
    }
}
} // namespace

void SendMessageToAllGameObjects(const EngineMessageId& message, MessageData& data)
{
    std::vector<std::int32_t> ids;
    CollectInstanceIdsOfTypeRecord(GameObject::s_TypeRecord, ids, false);
    for (std::int32_t id : ids)
    {
        const InstanceIdMap* map = GetInstanceIdMap();
        Object* object = map != nullptr ? map->Find(id) : nullptr;
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        auto* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActiveInHierarchy())
            gameObject->SendMessageToComponents(message, data);
    }
}

void CollectActiveGameObjectsWithTag(std::uint16_t tag, std::vector<GameObject*>& out)
{
    const GameObjectActiveLists* lists = GameObjectActiveLists::Get();
    if (lists == nullptr)
        return;
    ForEachGameObjectInList(lists->tagged,
                            [&](GameObject& gameObject)
                            {
                                if (gameObject.GetTagId() == tag)
                                    out.push_back(&gameObject);
                            });
}

Velta::Component* FindMainCamera()
{
    const TypeRecord* camera = IndexedRecordNamed("Camera");
    if (camera == nullptr)
        return nullptr;
    std::vector<GameObject*> tagged;
    CollectActiveGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        Velta::Component* component = gameObject->QueryComponentOfType(*camera);
        if (component != nullptr && component->GetEnabled())
            return component;
    }
    return nullptr;
}

Velta::Component* QueryComponentOfTypeOrScript(const GameObject& gameObject, const TypeRecord& type,
                                               const ScriptingClass* scriptClass)
{
    const TypeRecord* scriptBehaviour = IndexedRecordNamed("QuenixBehaviour");
    if (scriptBehaviour != &type)
        return gameObject.QueryComponentOfType(type);
    if (scriptClass == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component* component = gameObject.GetComponentPairAt(i).component;
        if (component != nullptr && component->IsDerivedFrom(*scriptBehaviour) &&
            ScriptingClassIsSubclassOf(ScriptClassOf(*component), scriptClass))
            return component;
    }
    return nullptr;
}

void CollectComponentsInChildren(const GameObject& gameObject, bool includeInactive,
                                 const TypeRecord& type, std::vector<Velta::Component*>& out)
{
    if (includeInactive || gameObject.IsActiveInHierarchy())
        AppendComponentsOf(gameObject, type, out);
    Velta::Component* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return;
    const std::size_t childCount = TransformChildCount(*transform);
    for (std::size_t i = 0; i < childCount; ++i)
        if (const GameObject* child = TransformChildGameObject(*transform, i))
            CollectComponentsInChildren(*child, includeInactive, type, out);
}

void CollectComponentsInChildrenIncludingInactive(const GameObject& gameObject,
                                                  const TypeRecord& type,
                                                  std::vector<Velta::Component*>& out)
{
    CollectComponentsInChildren(gameObject, true, type, out);
}

Velta::Component* FindComponentInParents(const GameObject& gameObject, const TypeRecord& type)
{
    for (const GameObject* current = &gameObject; current != nullptr;)
    {
        Velta::Component* transform = current->QueryTransform();
        if (transform == nullptr)
            return nullptr;
        if (Velta::Component* found = current->QueryComponentOfType(type))
            return found;
        current = ParentGameObjectOf(*transform);
    }
    return nullptr;
}

Velta::Component* GetTransformOf(const Object* object)
{
    const GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

basic_string ObjectToDisplayString(const Object* object)
{
    if (object == nullptr)
        return basic_string("null");
    const basic_string className = IsExactly(*object, IndexedRecordNamed("QuenixBehaviour"))
                                       ? QualifiedScriptClassName(ScriptClassOf(*object))
                                       : FormatString("VeltaEngine.%s", object->GetClassName());
    return FormatString("%s (%s)", object->GetName(), className.c_str());
}

std::int32_t TagNameToIdChecked(const char* tagName)
{
    if (tagName == nullptr)
        RaiseNullReferenceException("Tag: tag name is null.");
    const TagManager* tags = GetTagManagerInstance();
    const std::int32_t id = tags != nullptr ? tags->TagNameToId(tagName) : -1;
    if (id == -1)
        RaiseEngineException("Tag: %s is not defined.", tagName);
    return id;
}

basic_string GetHierarchyPath(const Object* object)
{
    const GameObject* gameObject = GameObjectOf(object);
    basic_string path(kMemString);
    if (gameObject == nullptr)
        return path;
    for (const GameObject* current = gameObject; current != nullptr;)
    {
        Velta::Component* transform = current->QueryTransform();
        if (transform == nullptr)
            break;
        path = path.empty() ? basic_string(current->GetName())
                            : FormatString("%s/%s", current->GetName(), path.c_str());
        current = ParentGameObjectOf(*transform);
    }
    return path;
}

basic_string FormatSceneHierarchyPath(const Object* object)
{
    const basic_string path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return FormatString("Scene hierarchy path \"%s\"", path.c_str());
}
