#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ImguiScriptCallbacks.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingTypeObject.h"

namespace
{
IMGUIModule* s_Module = nullptr;
IMGUIDispatcher* s_Dispatcher = nullptr;

QuenixBehaviour* AsScriptBehaviour(const Behaviour& behaviour)
{
    Behaviour& mutableBehaviour = const_cast<Behaviour&>(behaviour);
    return mutableBehaviour.IsDerivedFrom(QuenixBehaviour::s_TypeRecord)
               ? static_cast<QuenixBehaviour*>(&mutableBehaviour)
               : nullptr;
}

// The dispatcher's way into the script behaviours.
const GUIBehaviourCalls kScriptBehaviourCalls = {
    [](Behaviour& behaviour, int layoutFlag, int skinMode, int display)
    {
        QuenixBehaviour* script = AsScriptBehaviour(behaviour);
        return script != nullptr && script->RunOnGUI(layoutFlag, skinMode, display);
    },
    [](const Behaviour& behaviour)
    {
        QuenixBehaviour* script = AsScriptBehaviour(behaviour);
        return script != nullptr && script->m_UseGUILayout;
    },
    [](const Behaviour& behaviour)
    {
        QuenixBehaviour* script = AsScriptBehaviour(behaviour);
        return script != nullptr ? script->GetGUITargetDisplayMask() : std::int32_t(1);
    },
    [](Behaviour& behaviour)
    {
        QuenixBehaviour* script = AsScriptBehaviour(behaviour);
        return script != nullptr ? script->GetGUIData() : nullptr;
    },
};

void ProcessInputEventsHook()
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->ProcessInputEvents();
}

void RepaintDisplayHook(int display)
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->RepaintDisplay(display);
}
} // namespace

IMGUIDispatcher* GetIMGUIDispatcher()
{
    return s_Dispatcher;
}

void SuspendIMGUI()
{
    if (IMGUISharedControls* shared = GetIMGUISharedControls())
        shared->suspended = 1;
}

void ResumeIMGUI()
{
    if (IMGUISharedControls* shared = GetIMGUISharedControls())
        shared->suspended = 0;
}

bool RunBehaviourOnGUI(int display, BehaviourGUIData* data, int layoutFlag, int skinMode,
                       const ScriptingMethod* method, std::int32_t instanceID)
{
    IMGUISharedControls* shared = GetIMGUISharedControls();
    if (shared == nullptr || shared->suspended != 0)
        return false;
    IMGUIState* found = GetIMGUIState(display);
    Object* owner = InstanceIdToObject(instanceID);
    ScriptingObject* target = owner != nullptr ? owner->GetScriptHandle().Resolve() : nullptr;
    if (found == nullptr || target == nullptr || method == nullptr || data == nullptr)
        return false;
    IMGUIState& state = *found;
    state.clip.BeginOnGUI(*state.event);
    state.BeginBehaviour(*data);
    const ImguiScriptCallbacks& callbacks = GetImguiScriptCallbacks();
    if (const ScriptingMethod* begin = callbacks.beginGUI)
    {
        ManagedInvocation call = ManagedInvocation::ForMethod(begin);
        call.AddInt(skinMode);
        call.AddInt(instanceID);
        call.AddInt(layoutFlag);
        call.Invoke(nullptr);
    }
    ScriptingObjectPtr exception;
    ManagedInvocation onGUI = ManagedInvocation::ForTargetAndMethod(target, method);
    onGUI.InvokeChecked(&exception);
    if (exception.Get() != nullptr)
    {
        bool expected = false;
        if (const ScriptingMethod* endFromException = callbacks.endGUIFromException)
        {
            ManagedInvocation call = ManagedInvocation::ForMethod(endFromException);
            call.AddObject(exception.Get());
            expected = call.InvokeReturningBool(nullptr);
        }
        state.clip.Clear();
        state.EndBehaviour();
        if (!expected)
            LogManagedException(exception.Get(), instanceID, nullptr);
        return false;
    }
    if (const ScriptingMethod* end = callbacks.endGUI)
    {
        ManagedInvocation call = ManagedInvocation::ForMethod(end);
        call.AddInt(layoutFlag);
        call.Invoke(nullptr);
    }
    state.EndBehaviour();
    state.clip.EndOnGUI(*state.event);
    return state.event->type == InputEvent::kUsed;
}

bool IMGUIModule::RunOnGUI(int display, BehaviourGUIData* data, int layoutFlag, int skinMode,
                           const ScriptingMethod* method, const void*, std::int32_t instanceID)
{
    return RunBehaviourOnGUI(display, data, layoutFlag, skinMode, method, instanceID);
}

void IMGUIModule::AddGUIBehaviour(BehaviourListNode& node)
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->AddGUIBehaviour(node);
}

const ScriptingClass* IMGUIModule::GetGUIStyleClass()
{
    return FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "GUIStyle");
}

std::int32_t IMGUIModule::GetGUITargetDisplayMask(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr)
        return 1;
    const ScriptingMethod* query = GetImguiScriptCallbacks().getGUITargetAttrValue;
    if (query == nullptr)
        return 1;
    ManagedInvocation call = ManagedInvocation::ForMethod(query);
    call.AddObject(ScriptingTypeObjectOf(scriptClass).Get());
    call.AddString("OnGUI");
    ScriptingObjectPtr exception;
    const std::int32_t mask = call.InvokeReturningInt(&exception);
    if (exception.Get() != nullptr || mask == -1)
        return 1;
    return mask;
}

void IMGUIModule::Startup()
{
    if (s_Module != nullptr)
        return;
    PlayerLoopSlotTable[kPlayerLoopSlotGUIInput] = &ProcessInputEventsHook;
    SetDisplayRenderHook(kRenderHookDisplayGui, &RepaintDisplayHook);
    s_Dispatcher = new IMGUIDispatcher();
    SetGUIBehaviourCalls(kScriptBehaviourCalls);
    CreateIMGUIStates();
    s_Module = new IMGUIModule();
    SetIIMGUIInterface(s_Module);
}

void IMGUIModule::Shutdown()
{
    if (s_Module == nullptr)
        return;
    PlayerLoopSlotTable[kPlayerLoopSlotGUIInput] = nullptr;
    SetDisplayRenderHook(kRenderHookDisplayGui, nullptr);
    DestroyIMGUIStates();
    SetGUIBehaviourCalls(GUIBehaviourCalls());
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
    delete s_Module;
    s_Module = nullptr;
    SetIIMGUIInterface(nullptr);
}
