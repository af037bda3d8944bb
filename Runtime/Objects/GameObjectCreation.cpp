#include "Runtime/Objects/GameObjectCreation.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClass.h"

#include <cstdarg>

namespace
{
constexpr const char kDefaultGameObjectName[] = "New Game Object";

GameObject* CreateGameObjectV(const char* name, bool activate, bool setHideFlags,
                              std::uint32_t hideFlags, const char* firstClassName,
                              va_list furtherNames)
{
    Object* object =
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    GameObject* gameObject = static_cast<GameObject*>(object);
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    if (activate)
        gameObject->Activate();
    AddComponentsByNamesV(*gameObject, firstClassName, furtherNames);
    return gameObject;
}

const TypeRecord* ScriptBehaviourType()
{
    const TypeRecord* record = FindTypeByName("QuenixBehaviour");
    return record != nullptr && record->runtimeTypeIndex != kRuntimeTypeIndexUnassigned ? record
                                                                                        : nullptr;
}

// The game object as log context, when it still exists.
std::int32_t ContextIfAlive(std::int32_t instanceId)
{
    return InstanceIdToObject(instanceId) != nullptr ? instanceId : 0;
}
} // namespace

GameObject* CreateGameObjectWithComponents(const char* name, const char* firstClassName, ...)
{
    va_list furtherNames;
    va_start(furtherNames, firstClassName);
    GameObject* gameObject = CreateGameObjectV(name, true, false, 0, firstClassName, furtherNames);
    va_end(furtherNames);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, std::uint32_t hideFlags,
                                          const char* firstClassName, ...)
{
    va_list furtherNames;
    va_start(furtherNames, firstClassName);
    GameObject* gameObject =
        CreateGameObjectV(name, activate, true, hideFlags, firstClassName, furtherNames);
    va_end(furtherNames);
    return gameObject;
}

GameObject* CreateGameObjectNamed(const char* name)
{
    return CreateGameObjectWithComponents(name != nullptr ? name : kDefaultGameObjectName,
                                          "Transform", static_cast<const char*>(nullptr));
}

Velta::Component* GameObject::AddComponentOfType(GameObject& gameObject,
                                                 const ScriptingSystemType* type)
{
    const std::int32_t instanceId = gameObject.GetInstanceID();
    const ScriptingClass* scriptClass = ScriptingTypeToClass(type);
    if (scriptClass == nullptr)
    {
        VELTA_LOG_ENTRY("AddComponent asking for invalid type", kLogFlagWarning, instanceId);
        return nullptr;
    }
    const ScriptingClass* behaviourBase = GetCoreScriptingClasses().quenixBehaviour;
    if (behaviourBase != nullptr && scriptClass == behaviourBase)
    {
        VELTA_LOG_ENTRY("AddComponent with QuenixBehaviour is not allowed. Create a class that "
                        "derives from QuenixBehaviour and add it instead.",
                        kLogFlagError, instanceId);
        return nullptr;
    }

    basic_string error;
    Velta::Component* component = nullptr;
    if (ScriptingClassIsSubclassOf(scriptClass, behaviourBase))
        component = AddComponentChecked(gameObject, ScriptBehaviourType(), scriptClass, &error);
    else
    {
        const char* className = ScriptingClassName(scriptClass);
        const TypeRecord* engineType = FindTypeByName(className);
        if (engineType == nullptr)
        {
            VELTA_LOG_ENTRY(FormatString("AddComponent asking for \"%s\" which is not a Velta "
                                         "engine type.",
                                         className),
                            kLogFlagWarning, instanceId);
            return nullptr;
        }
        component = AddComponentChecked(gameObject, engineType, nullptr, &error);
    }
    if (component == nullptr && !error.empty())
        VELTA_LOG_ENTRY(error, kLogFlagLog, ContextIfAlive(instanceId));
    return component;
}
