#include "Runtime/Animation/AnimationEventDispatch.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingObject.h"

namespace
{
bool IsOrDerives(const ScriptingClass* type, const ScriptingClass* base)
{
    return type != nullptr && base != nullptr &&
           (type == base || ScriptingClassIsSubclassOf(type, base));
}

// Adds the event's argument for the method's single parameter; false when that parameter's
// class cannot take any of the event's values.
bool AddEventArgument(ManagedInvocation& invocation, const ScriptingClass* parameter,
                      const AnimationEvent& event)
{
    const CorlibTypes& corlib = GetCorlibTypes();
    if (parameter == corlib.single)
        invocation.AddFloat(event.floatParameter);
    else if (parameter == corlib.int32)
        invocation.AddInt(event.intParameter);
    else if (parameter == corlib.string)
        invocation.AddString(event.data.c_str());
    else if (IsOrDerives(parameter, GetCoreScriptingClasses().object))
    {
        ScriptingObject* wrapper = nullptr;
        if (event.objectReferenceParameter.Get() != nullptr)
        {
            wrapper = ScriptingWrapperForInstanceId(event.objectReferenceParameter.GetInstanceID());
            if (wrapper != nullptr && !IsOrDerives(ScriptingObjectGetClass(wrapper), parameter))
                return false;
        }
        invocation.AddObject(wrapper);
    }
    else if (IsOrDerives(parameter, corlib.systemEnum))
        invocation.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

void CallEventMethod(AnimationEvent& event, QuenixBehaviour& receiver, const ScriptingMethod* method,
                     ScriptingObject* instance)
{
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(instance, method);
    invocation.SetInstanceId(receiver.GetInstanceID());
    invocation.SetLogExceptions(false);
    const int count = ScriptingMethodParamCount(method);
    const bool ok = count == 0 ||
                    (count == 1 &&
                     AddEventArgument(invocation, ScriptingMethodParameterType(method, 0), event));
    if (!ok)
    {
        VELTA_LOG_ENTRY(
            FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have "
                         "either 0 or 1 parameters and the parameter can only be: string, float, "
                         "int, enum, Object and AnimationEvent.",
                         ScriptingMethodName(method), receiver.GetScriptClassNameForLog().c_str()),
            kLogFlagError, receiver.GetInstanceID());
        return;
    }
    const std::uint32_t previous = SetImmediateDestroyBlocked(1);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
    SetImmediateDestroyBlocked(previous);
    if (exception.Get() != nullptr)
        LogManagedException(exception.Get(), receiver.GetInstanceID(), nullptr);
}
} // namespace

bool FireEvent(AnimationEvent& event, Behaviour& behaviour, AnimationState* state,
               const void* animatorStateInfo, const void* animatorClipInfo)
{
    GameObject* gameObject = behaviour.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // Handlers may add or remove components: the count is read again on every step.
    for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject->GetComponentAt(i);
        if (!component.Is<QuenixBehaviour>())
            continue;
        QuenixBehaviour& receiver = static_cast<QuenixBehaviour&>(component);
        const ScriptingMethod* method = receiver.FindMethodByName(event.functionName.c_str());
        if (method == nullptr)
            continue;
        ScriptingObject* instance = receiver.GetInstance();
        if (instance == nullptr)
            continue;
        event.stateSender = state;
        event.animatorStateInfo = animatorStateInfo;
        event.animatorClipInfo = animatorClipInfo;
        CallEventMethod(event, receiver, method, instance);
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    return true;
}
