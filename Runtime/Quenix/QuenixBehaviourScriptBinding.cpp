// How a behaviour gets its script: assigning a script asset or a bare class, the missing-script
// report, and the serialized fields of the script instance.
#include "Runtime/Quenix/QuenixBehaviour.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "Runtime/Scripting/ScriptingClass.h"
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
