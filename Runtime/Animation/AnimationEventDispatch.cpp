#include "Runtime/Animation/AnimationEventDispatch.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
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
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstring>

namespace
{
bool IsOrDerives(const ScriptingClass* type, const ScriptingClass* base)
{
    return type != nullptr && base != nullptr &&
           (type == base || ScriptingClassIsSubclassOf(type, base));
}

// A new script event filled from the event: the object parameter wrapped, the source 1 for a
// legacy state, 2 for the Animator, the state's wrapper and the Animator's records.
ScriptingObjectPtr ScriptEventFromEvent(const AnimationEvent& event, const ScriptingClass* eventClass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(eventClass);
    ScriptingObject* target = object.Get();
    if (target == nullptr)
        return object;
    StoreScriptingObjectField(target, "m_Time", event.time);
    StoreScriptingObjectField(target, "m_FunctionName", ScriptingStringNew(event.functionName.c_str()).Get());
    StoreScriptingObjectField(target, "m_Data", ScriptingStringNew(event.data.c_str()).Get());
    StoreScriptingObjectField(target, "m_ObjectReferenceParameter",
                              GetOrCreateManagedWrapper(event.objectReferenceParameter.Get()));
    StoreScriptingObjectField(target, "m_FloatParameter", event.floatParameter);
    StoreScriptingObjectField(target, "m_IntParameter", event.intParameter);
    StoreScriptingObjectField(target, "m_MessageOptions", event.messageOptions);
    const std::int32_t source = event.stateSender != nullptr ? 1 : event.animatorClipInfo != nullptr ? 2 : 0;
    StoreScriptingObjectField(target, "m_Source", source);
    if (event.stateSender != nullptr)
    {
        StoreScriptingObjectField(target, "m_StateSender",
                                  ManagedWrapperForHandle(&event.stateSender->scriptHandle,
                                                          GetAnimationScriptingClasses().animationState));
    }
    if (event.animatorStateInfo != nullptr)
    {
        const auto& info = *static_cast<const AnimatorStateInfo*>(event.animatorStateInfo);
        const std::int32_t words[9] = {std::int32_t(info.nameHash), std::int32_t(info.pathHash),
                                       std::int32_t(info.fullPathHash), 0, 0, 0, 0,
                                       std::int32_t(info.tagHash), info.loop ? 1 : 0};
        const float times[4] = {info.normalizedTime, info.length, info.speed, info.speedMultiplier};
        if (void* address = ScriptingObjectFieldAddress(target, "m_AnimatorStateInfo"))
        {
            std::memcpy(address, words, sizeof words);
            std::memcpy(static_cast<char*>(address) + 3 * sizeof(std::int32_t), times, sizeof times);
        }
    }
    if (event.animatorClipInfo != nullptr)
        StoreScriptingObjectField(target, "m_AnimatorClipInfo",
                                  *static_cast<const AnimatorClipInfo*>(event.animatorClipInfo));
    return object;
}

// Adds the event's argument for the method's single parameter; false when that parameter's
// class cannot take any of the event's values. A script event made for the call is held in
// `made` until the call is over.
bool AddEventArgument(ManagedInvocation& invocation, const ScriptingClass* parameter,
                      const AnimationEvent& event, ScriptingObjectPtr& made)
{
    const CorlibTypes& corlib = GetCorlibTypes();
    if (parameter == corlib.single)
        invocation.AddFloat(event.floatParameter);
    else if (parameter == corlib.int32)
        invocation.AddInt(event.intParameter);
    else if (parameter == corlib.string)
        invocation.AddString(event.data.c_str());
    else if (const ScriptingClass* eventClass = GetAnimationScriptingClasses().animationEvent;
             eventClass != nullptr && parameter == eventClass)
    {
        made = ScriptEventFromEvent(event, eventClass);
        invocation.AddObject(made.Get());
    }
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
    ScriptingObjectPtr made;
    const bool ok = count == 0 ||
                    (count == 1 &&
                     AddEventArgument(invocation, ScriptingMethodParameterType(method, 0), event, made));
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
