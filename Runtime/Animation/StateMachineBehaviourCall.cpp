#include "Runtime/Animation/StateMachineBehaviourCall.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorStateMachine.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/InternalCalls/AnimatorInternalCalls.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

namespace
{
struct Hook
{
    std::uint32_t message;
    const char* name;
    bool stateHook; // else a state machine hook
};

// In slot order from kSlotOnStateEnter.
constexpr Hook kHooks[] = {
    {kStateEnterMessage, "OnStateEnter", true},
    {kStateExitMessage, "OnStateExit", true},
    {kStateUpdateMessage, "OnStateUpdate", true},
    {kStateMoveMessage, "OnStateMove", true},
    {kStateIKMessage, "OnStateIK", true},
    {kStateMachineEnterMessage, "OnStateMachineEnter", false},
    {kStateMachineExitMessage, "OnStateMachineExit", false},
};
constexpr int kHookCount = sizeof(kHooks) / sizeof(kHooks[0]);

int HookIndexOf(std::uint32_t message)
{
    for (int i = 0; i < kHookCount; ++i)
        if (kHooks[i].message == message)
            return i;
    return -1;
}

// The empty hooks of StateMachineBehaviour itself are never called.
bool DeclaredByTheBase(const ScriptingMethod* method)
{
    const ScriptingClass* base = GetAnimationScriptingClasses().stateMachineBehaviour;
    return base != nullptr && ScriptingMethodDeclaringClass(method) == base;
}

// Checks the leading parameters (animator, the state's value or the machine's path hash, then
// the layer for state hooks) and the optional controller after them; other counts pass.
const ScriptingMethod* ValidateHook(const ScriptingMethod* method, const ScriptingClass* scriptClass,
                                    std::int32_t owner, bool stateHook)
{
    if (DeclaredByTheBase(method))
        return nullptr;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const ScriptingClass* int32 = GetCorlibTypes().int32;
    const ScriptingClass* stateTypes[] = {classes.animator, classes.animatorStateInfo, int32,
                                          classes.animatorControllerPlayable};
    const ScriptingClass* machineTypes[] = {classes.animator, int32, classes.animatorControllerPlayable};
    const std::int32_t plain = stateHook ? 3 : 2;
    const std::int32_t count = ScriptingMethodParamCount(method);
    if (count != plain && count != plain + 1)
        return method;
    return QuenixScriptCache::CheckParameterTypes(method, scriptClass, stateHook ? stateTypes : machineTypes,
                                                  count, owner);
}

const ScriptingMethod* ValidateStateHook(const ScriptingMethod* method, const ScriptingClass* scriptClass,
                                         std::int32_t owner)
{
    return ValidateHook(method, scriptClass, owner, true);
}

const ScriptingMethod* ValidateStateMachineHook(const ScriptingMethod* method, const ScriptingClass* scriptClass,
                                                std::int32_t owner)
{
    return ValidateHook(method, scriptClass, owner, false);
}

QuenixBehaviour* EnabledBehaviour(std::int32_t behaviourId)
{
    QuenixBehaviour* behaviour = PPtr<QuenixBehaviour>(behaviourId).Get();
    if (behaviour == nullptr || !behaviour->GetEnabled() || behaviour->GetInstance() == nullptr ||
        behaviour->GetScriptCache() == nullptr)
        return nullptr;
    return behaviour;
}
} // namespace

void RegisterStateMachineBehaviourCall()
{
    for (int i = 0; i < kHookCount; ++i)
        RegisterScriptMethod(kSlotOnStateEnter + i, kHooks[i].stateHook ? &ValidateStateHook : &ValidateStateMachineHook,
                             kHooks[i].name);
    Animator::SetBehaviourCall(&CallStateMachineBehaviour);
}

void ClearStateMachineBehaviourCall()
{
    Animator::SetBehaviourCall(nullptr);
    for (int i = 0; i < kHookCount; ++i)
        RegisterScriptMethod(kSlotOnStateEnter + i, nullptr, nullptr);
}

bool CallStateMachineBehaviour(std::int32_t behaviourId, Animator& animator, const AnimatorStateInfo& state,
                               int layer, std::uint32_t message)
{
    const int hook = HookIndexOf(message);
    if (hook < 0)
    {
        WarningStringObject(FormatString("Unknow Message ID: %x", message), animator.GetInstanceID());
        return false;
    }
    QuenixBehaviour* behaviour = EnabledBehaviour(behaviourId);
    if (behaviour == nullptr)
        return false;
    const ScriptingMethod* method = behaviour->GetScriptCache()->Method(kSlotOnStateEnter + hook);
    if (method == nullptr)
        return false;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(behaviour->GetInstance(), method);
    invocation.SetInstanceId(behaviourId);
    invocation.AddObject(GetOrCreateManagedWrapper(&animator));
    ScriptAnimatorStateInfo info = ToScriptAnimatorStateInfo(state);
    if (kHooks[hook].stateHook)
    {
        invocation.AddArgumentTag6(&info);
        invocation.AddInt(layer);
    }
    else
        invocation.AddInt(static_cast<std::int32_t>(state.fullPathHash)); // the machine's path hash
    // The controller argument: a script controller playable holding the animator's own node.
    ScriptingObjectPtr controller;
    if (AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        playable != nullptr && GetAnimationScriptingClasses().animatorControllerPlayable != nullptr)
    {
        controller = ScriptingObjectNew(GetAnimationScriptingClasses().animatorControllerPlayable);
        StoreScriptingObjectField(controller.Get(), "handle", playable->GetHandle());
    }
    invocation.AddObject(controller.Get());
    invocation.ClampArgumentsToMethod();
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
    return exception.Get() == nullptr;
}
