#include "Runtime/Objects/AddComponent.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/ComponentRuleTables.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kHideFlagGeneratedPrefab = 8;
constexpr const char kEngineNamespacePrefix[] = "VeltaEngine.";

bool Refuse(basic_string* error, const basic_string& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

bool IsA(std::int32_t typeIndex, const TypeRecord& type)
{
    return type.HasDescendantIndex(static_cast<std::uint32_t>(typeIndex));
}

bool GameObjectHoldsA(const GameObject& gameObject, const TypeRecord& type)
{
    return gameObject.QueryComponentOfType(type) != nullptr;
}

bool PendingHoldsA(const ComponentToAddList& pending, const TypeRecord& type)
{
    for (const ComponentToAdd& entry : pending)
        if (entry.type->IsDerivedFrom(type))
            return true;
    return false;
}

// "'A' or 'B'": every concrete class of the type's descendant range, in registry order.
basic_string ConcreteClassesOf(const TypeRecord& type)
{
    basic_string list;
    for (std::uint32_t i = 0; i < type.descendantCount; ++i)
    {
        const TypeRecord* record = RuntimeTypeRecordAt(type.runtimeTypeIndex + i);
        if (record == nullptr || record->isAbstract)
            continue;
        if (!list.empty())
            list += " or ";
        list += FormatString("'%s'", record->className);
    }
    return list;
}

bool RefuseForExistingConflict(const GameObject& gameObject, const TypeRecord& type,
                               basic_string* error)
{
    const ComponentRuleTables::TypeList& conflicts =
        GetComponentRuleTables().ConflictingComponents(type);
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& pair = gameObject.GetComponentPairAt(i);
        for (const TypeRecord* conflicting : conflicts)
            if (IsA(pair.typeIndex, *conflicting))
                return !Refuse(error, FormatString("Can't add component '%s' to %s because it "
                                                   "conflicts with the existing '%s' derived "
                                                   "component!",
                                                   type.className, gameObject.GetName(),
                                                   pair.component->GetClassName()));
    }
    return false;
}

bool RefuseForPendingConflict(const GameObject& gameObject, const TypeRecord& type,
                              const ComponentToAddList& pending, basic_string* error)
{
    const ComponentRuleTables::TypeList& conflicts =
        GetComponentRuleTables().ConflictingComponents(type);
    for (const ComponentToAdd& entry : pending)
        for (const TypeRecord* conflicting : conflicts)
            if (entry.type->IsDerivedFrom(*conflicting))
                return !Refuse(error, FormatString("Can't add component '%s' to %s because it "
                                                   "conflicts with the '%s' derived component!",
                                                   type.className, gameObject.GetName(),
                                                   conflicting->className));
    return false;
}

basic_string AbstractRequirementMessage(const TypeRecord& required, const GameObject& gameObject)
{
    return FormatString("Adding component failed. Add required component of type %s to the game "
                        "object '%s' first.",
                        ConcreteClassesOf(required).c_str(), gameObject.GetName());
}

bool CollectRequiredComponents(GameObject& gameObject, const TypeRecord& type,
                               ComponentToAddList& result, ComponentToAddList& pending,
                               basic_string* error)
{
    const ComponentRuleTables::TypeList& requirements =
        GetComponentRuleTables().RequiredComponents(type);
    for (const TypeRecord* required : requirements)
    {
        if (GameObjectHoldsA(gameObject, *required) || PendingHoldsA(pending, *required))
            continue;
        if (required->isAbstract)
            return Refuse(error, AbstractRequirementMessage(*required, gameObject));
        if (!CollectComponentsToAdd(gameObject, *required, nullptr, result, pending, error))
            return false;
    }
    return true;
}

const TypeRecord* ScriptBehaviourType()
{
    const TypeRecord* record = FindTypeByName("QuenixBehaviour");
    return record != nullptr && record->runtimeTypeIndex != kRuntimeTypeIndexUnassigned ? record
                                                                                        : nullptr;
}

bool IsExactClass(const Object& object, const TypeRecord* type)
{
    return type != nullptr && object.GetRuntimeTypeIndex() == type->runtimeTypeIndex;
}
} // namespace

bool CollectComponentsToAdd(GameObject& gameObject, const TypeRecord& type,
                            const ScriptingClass* scriptClass, ComponentToAddList& result,
                            ComponentToAddList& pending, basic_string* error)
{
    if (gameObject.IsDestroying())
        return Refuse(error, "Can't add component to object that is being destroyed.");
    if (!type.IsDerivedFrom(Velta::Component::s_TypeRecord))
        return Refuse(error, FormatString("Can't add component because '%s' is not derived from "
                                          "Component.",
                                          type.className));
    if (RefuseForExistingConflict(gameObject, type, error) ||
        RefuseForPendingConflict(gameObject, type, pending, error))
        return false;
    if (GameObjectHoldsA(gameObject, type) && !GetComponentRuleTables().AllowsMultiple(type))
        return Refuse(error, FormatString("Can't add component '%s' to %s because such a "
                                          "component is already added to the game object!",
                                          type.className, gameObject.GetName()));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
        return Refuse(error, FormatString("Can't add component '%s' to %s because the game object "
                                          "is a generated prefab and can only be modified through "
                                          "an AssetPostprocessor.",
                                          type.className, gameObject.GetName()));
    if (type.isAbstract)
        return Refuse(error, FormatString("Cannot add component of type '%s' because it is "
                                          "abstract. Add component of type that is derived from "
                                          "'%s' instead.",
                                          type.className, type.className));
    pending.PushBack(ComponentToAdd{&type, scriptClass});
    if (!CollectRequiredComponents(gameObject, type, result, pending, error))
        return false;
    result.PushBack(ComponentToAdd{&type, scriptClass});
    return true;
}

Velta::Component* AddComponentChecked(GameObject& gameObject, const TypeRecord* type,
                                      const ScriptingClass* scriptClass, basic_string* error)
{
    if (type == nullptr)
        return nullptr;
    ComponentToAddList pending(kMemTempAlloc);
    ComponentToAddList result(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, *type, scriptClass, result, pending, error) ||
        result.empty())
        return nullptr;
    Velta::Component* last = nullptr;
    for (const ComponentToAdd& entry : result)
    {
        basic_string entryError;
        last = AddComponentWithScriptClass(gameObject, entry.type, entry.scriptClass,
                                           error != nullptr ? &entryError : nullptr);
        if (error != nullptr && !entryError.empty())
            *error += entryError;
    }
    return last;
}

Velta::Component* ProduceComponent(const TypeRecord& type, basic_string* error)
{
    Object* object = ProduceObject(type, 0, kMemBaseObject, kCreateObjectDefault);
    // A class that is not a component cannot go into a component list.
    if (object != nullptr && !object->IsDerivedFrom(Velta::Component::s_TypeRecord))
    {
        DeleteObjectAndFree(object);
        object = nullptr;
    }
    if (object == nullptr)
    {
        Refuse(error,
               FormatString("Failure to create component of type '%s' (0x%08X)", type.className,
                            static_cast<unsigned int>(type.persistentTypeId)));
        return nullptr;
    }
    object->ResetToDefaults();
    return static_cast<Velta::Component*>(object);
}

Velta::Component* AddComponentInternal(GameObject& gameObject, const TypeRecord* type,
                                       const ScriptingClass* scriptClass, Object* scriptAsset,
                                       basic_string* error)
{
    (void)scriptAsset;
    if (type == nullptr)
        return nullptr;
    const TypeRecord* transformType = TransformTypeRecord();
    if (transformType == type && gameObject.QueryComponentExactType(*transformType) != nullptr)
    {
        Refuse(error, FormatString("Can't add a %s component because one is already added.",
                                   type->className));
        return nullptr;
    }
    Velta::Component* component = ProduceComponent(*type, error);
    if (component == nullptr)
        return nullptr;

    if (transformType != nullptr && type->IsDerivedFrom(*transformType))
    {
        if (gameObject.QueryComponentOfType(*transformType) != nullptr)
        {
            gameObject.ReplaceTransformComponent(*component);
            const TransformHierarchyHooks& hooks = GetTransformHierarchyHooks();
            if (hooks.initializeLayoutDefaults != nullptr)
                hooks.initializeLayoutDefaults(*component);
        }
        else
        {
            gameObject.InsertComponentPairAtFront(*component);
            component->ResetToDefaults();
            component->ResetAfterAdd();
        }
    }
    else
    {
        gameObject.AddComponentPair(*component);
        component->ResetToDefaults();
        component->ResetAfterAdd();
    }

    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (scriptClass != nullptr && hooks.setScriptClassForAdd != nullptr)
        hooks.setScriptClassForAdd(*component, scriptClass);
    MessageData data;
    data.SetData(component, &Velta::Component::s_TypeRecord);
    gameObject.SendMessageToComponents(kOnDidAddComponent, data);
    component->ActivateAfterLoad(kAwakeAddedOrCloned);
    return component;
}

Velta::Component* AddComponentWithScriptClass(GameObject& gameObject, const TypeRecord* type,
                                              const ScriptingClass* scriptClass,
                                              basic_string* error)
{
    // The script asset of a script class is found through the scripting manager, which comes
    // with the scripting bridge; engine classes have none.
    return AddComponentInternal(gameObject, type, scriptClass, nullptr, error);
}

Velta::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord& type)
{
    Velta::Component* component = ProduceComponent(type, nullptr);
    if (component == nullptr)
        return nullptr;
    gameObject.AddComponentPair(*component);
    component->ResetToDefaults();
    component->ResetAfterAdd();
    component->ActivateAfterLoad(kAwakeAddedOrCloned);
    return component;
}

Velta::Component* AddComponentByName(GameObject& gameObject, const char* className,
                                     basic_string* error)
{
    if (className == nullptr)
        return nullptr;
    const std::size_t prefixLength = sizeof(kEngineNamespacePrefix) - 1;
    if (std::strncmp(className, kEngineNamespacePrefix, prefixLength) == 0)
        className += prefixLength;
    const TypeRecord* type = FindTypeByName(className);
    if (type != nullptr && type->IsDerivedFrom(Velta::Component::s_TypeRecord))
        return AddComponentChecked(gameObject, type, nullptr, error);
    // Script classes of that name are found by the scripting manager once the bridge exists.
    if (type != nullptr)
        Refuse(error, FormatString("Can't add component because '%s' is not derived from "
                                   "Component.",
                                   className));
    else
        Refuse(error,
               FormatString("Can't add component because class '%s' doesn't exist!", className));
    return nullptr;
}

void AddComponentsByNamesV(GameObject& gameObject, const char* firstClassName, va_list furtherNames)
{
    for (const char* name = firstClassName; name != nullptr;
         name = va_arg(furtherNames, const char*))
    {
        basic_string error;
        if (AddComponentByName(gameObject, name, &error) == nullptr && !error.empty())
            ErrorStringObject(error, gameObject.GetInstanceID());
    }
}

void AddComponentsByNames(GameObject& gameObject, const char* firstClassName, ...)
{
    va_list furtherNames;
    va_start(furtherNames, firstClassName);
    AddComponentsByNamesV(gameObject, firstClassName, furtherNames);
    va_end(furtherNames);
}

Velta::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord& type)
{
    const ComponentRuleTables::TypeList& conflicts =
        GetComponentRuleTables().ConflictingComponents(type);
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& pair = gameObject.GetComponentPairAt(i);
        for (const TypeRecord* conflicting : conflicts)
            if (IsA(pair.typeIndex, *conflicting))
                return pair.component;
    }
    return nullptr;
}

std::size_t CountComponentsOfType(const GameObject& gameObject, const TypeRecord& type)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsA(gameObject.GetComponentPairAt(i).typeIndex, type))
            ++count;
    return count;
}

bool IsAdditionAllowedByCount(const GameObject& gameObject, const TypeRecord* type)
{
    if (type == nullptr)
        return false;
    if (GameObjectHoldsA(gameObject, *type) && !GetComponentRuleTables().AllowsMultiple(*type))
        return false;
    return FindConflictingComponent(gameObject, *type) == nullptr;
}

bool CanRemoveComponent(const Velta::Component& component, basic_string* error)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (IsExactClass(component, TransformTypeRecord()))
        return Refuse(error, FormatString("Can't destroy Transform component of '%s'. If you "
                                          "want to destroy the game object, please call "
                                          "'Destroy' on the game object instead. Destroying the "
                                          "transform component is not allowed.",
                                          gameObject->GetName()));
    const TypeRecord* removedType = component.GetTypeRecord();
    basic_string dependents;
    bool someoneDepends = false;
    std::size_t sameKindCount = 0;
    for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const Velta::Component* otherPointer = gameObject->GetComponentPairAt(i).component;
        if (otherPointer == nullptr)
            continue;
        const Velta::Component& other = *otherPointer;
        const ComponentRuleTables::TypeList& requirements =
            GetComponentRuleTables().RequiredComponents(*other.GetTypeRecord());
        for (const TypeRecord* required : requirements)
            if (required == removedType)
            {
                if (someoneDepends)
                    dependents += ", ";
                dependents += other.GetClassName();
                someoneDepends = true;
                break;
            }
        // Two script behaviours count as the same kind only with the same script class, which
        // the scripting bridge tells; engine components compare their exact class.
        if (other.GetRuntimeTypeIndex() == component.GetRuntimeTypeIndex() &&
            !IsExactClass(component, ScriptBehaviourType()))
            ++sameKindCount;
    }
    if (someoneDepends && sameKindCount < 2)
        return Refuse(error, FormatString("Can't remove %s because %s depends on it",
                                          component.GetClassName(), dependents.c_str()));
    if (error != nullptr)
        *error = "";
    return true;
}
