// How a behaviour gets its script: assigning a script asset or a bare class, the missing-script
// report, and the serialized fields of the script instance.
#include "Runtime/Quenix/QuenixBehaviour.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptSerializationContextObject.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

void QuenixBehaviour::SetScript(const PPtr<QuenixScript>& script, ScriptingObject* existing)
{
    if (script == m_Script)
    {
        ReportMissingScript();
        return;
    }
    m_Script = CanAssignScript(script) ? script : PPtr<QuenixScript>();
    const QuenixScript* assigned = m_Script.Get();
    SetScriptClass(assigned != nullptr ? assigned->GetScriptClass() : nullptr, existing);
}

bool QuenixBehaviour::CanAssignScript(const PPtr<QuenixScript>& script) const
{
    const QuenixScript* candidate = script.Get();
    if (candidate == nullptr)
        return true;
    const std::int32_t type = candidate->GetScriptCache() != nullptr ? candidate->GetScriptType()
                                                                     : kScriptTypeNotInitialized;
    if (GetGameObject() == nullptr)
    {
        if (m_Script.IsNull())
            return true;
        if (IsScriptAssetType(GetScriptType()))
            return type != kScriptTypeBehaviour;
    }
    return !IsScriptAssetType(type);
}

void QuenixBehaviour::SetScriptFromClass(const ScriptingClass* scriptClass, ScriptingObject* existing)
{
    if (scriptClass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    if (QuenixScript* script = FindQuenixScriptByClass(scriptClass))
    {
        const std::int32_t type = script->GetScriptType();
        if (type != kScriptTypeBehaviour && !IsScriptAssetType(type))
            ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                     "ScriptableObject.",
                                     ScriptingClassName(scriptClass)));
        else if (script->GetScriptClass() != nullptr)
        {
            SetScript(PPtr<QuenixScript>(script), existing);
            return;
        }
        else
            ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile "
                                     "first!",
                                     ScriptingClassName(scriptClass)));
    }
    SetScriptClass(scriptClass, existing);
}

void QuenixBehaviour::CopyScriptFrom(const QuenixBehaviour& other)
{
    if (other.m_Script.Get() != nullptr)
        SetScript(other.m_Script);
    else
        SetScriptFromClass(other.GetScriptClass());
}

void QuenixBehaviour::ReportMissingScript() const
{
    if ((m_Cache != nullptr && m_Cache->scriptClass != nullptr) || !IsWorldPlaying())
        return;
    const GameObject* gameObject = GetGameObject();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    VELTA_LOG_ENTRY(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                 name != nullptr && name[0] != '\0' ? name : "<null>"),
                    kLogFlagWarning, GetInstanceID());
}

void QuenixBehaviour::TransferScriptFields(StreamWriteTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

void QuenixBehaviour::TransferScriptFields(StreamReadTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

void QuenixBehaviour::TransferScriptFields(StreamReadSwapTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

void QuenixBehaviour::TransferScriptFields(ReferenceRemapTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

void QuenixBehaviour::TransferScriptFields(TypeTreeBuildTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

void QuenixBehaviour::TransferScriptFields(TypeTreeSafeReadTransfer& transfer)
{
    if (ScriptingObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Cache->scriptClass, &m_Cache->fieldCommands);
}

namespace
{
// The object of the id when it is loaded already; nothing is loaded for the question.
Object* LoadedObject(std::int32_t instanceId)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return instanceId != 0 && map != nullptr ? map->Find(instanceId) : nullptr;
}

QuenixScript* LoadedScript(std::int32_t instanceId)
{
    Object* object = LoadedObject(instanceId);
    return object != nullptr && object->IsDerivedFrom(QuenixScript::s_TypeRecord) ? static_cast<QuenixScript*>(object)
                                                                                   : nullptr;
}

bool IsBehaviour(const Object& object)
{
    return object.IsDerivedFrom(QuenixBehaviour::s_TypeRecord);
}

bool DestroyStarted(const Object& object)
{
    return static_cast<const QuenixBehaviour&>(object).IsDestroyStarted();
}

void BindCloneToSource(Object& copy, const Object& source)
{
    if (IsBehaviour(copy))
        static_cast<QuenixBehaviour&>(copy).CopyScriptFrom(static_cast<const QuenixBehaviour&>(source));
}

bool ExecutionOrder(std::int32_t instanceId, std::int32_t& order)
{
    Object* object = LoadedObject(instanceId);
    if (object == nullptr || !IsBehaviour(*object))
        return false;
    const QuenixScript* script =
        LoadedScript(static_cast<QuenixBehaviour*>(object)->m_Script.GetInstanceID());
    if (script == nullptr)
        return false;
    order = script->GetExecutionOrder();
    return true;
}

basic_string ScriptFullClassName(const Object& behaviour)
{
    if (!IsBehaviour(behaviour))
        return basic_string();
    const QuenixScript* script =
        LoadedScript(static_cast<const QuenixBehaviour&>(behaviour).m_Script.GetInstanceID());
    return script != nullptr ? script->GetScriptFullClassName() : basic_string();
}

void SetScriptForLoad(Object& object, std::int32_t scriptInstanceId, Object* scriptObject)
{
    if (!IsBehaviour(object))
        return;
    auto& behaviour = static_cast<QuenixBehaviour&>(object);
    behaviour.m_Script = PPtr<QuenixScript>(scriptInstanceId);
    if (scriptObject != nullptr && scriptObject->IsDerivedFrom(QuenixScript::s_TypeRecord))
    {
        auto* script = static_cast<QuenixScript*>(scriptObject);
        behaviour.RebuildScriptInstance(script->GetScriptClass(), nullptr, script);
    }
}
void SetScriptClassForAdd(Object& object, const ScriptingClass* scriptClass)
{
    if (IsBehaviour(object))
        static_cast<QuenixBehaviour&>(object).SetScriptClass(scriptClass);
}

// The first script of the manager's list whose class it is: what field-layout messages point at.
std::int32_t ScriptInstanceIdOfClass(const ScriptingClass* scriptClass)
{
    const QuenixScript* script = FindQuenixScriptByClass(scriptClass);
    return script != nullptr ? script->GetInstanceID() : 0;
}
} // namespace

void QuenixBehaviour::InstallScriptComponentHooks()
{
    ScriptComponentHooks& hooks = GetScriptComponentHooks();
    hooks.isScriptComponent = &IsBehaviour;
    hooks.destroyStarted = &DestroyStarted;
    hooks.bindCloneToSource = &BindCloneToSource;
    hooks.executionOrder = &ExecutionOrder;
    hooks.scriptFullClassName = &ScriptFullClassName;
    hooks.setScriptForLoad = &SetScriptForLoad;
    hooks.setScriptClassForAdd = &SetScriptClassForAdd;
    SetScriptInstanceIdForClassFunction(&ScriptInstanceIdOfClass);
}

void QuenixBehaviour::RemoveScriptComponentHooks()
{
    GetScriptComponentHooks() = ScriptComponentHooks();
    SetScriptInstanceIdForClassFunction(nullptr);
}
