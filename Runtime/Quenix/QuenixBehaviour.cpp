#include "Runtime/Quenix/QuenixBehaviour.h"

#include "Runtime/Audio/IAudio.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Quenix/Coroutine.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingPerFrameCall.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord QuenixBehaviour::s_TypeRecord;

namespace
{
constexpr std::int32_t kDelayedStartFlags = DelayedCallManager::kFromFixedStepClock |
                                            DelayedCallManager::kFromFrameClock | DelayedCallManager::kPassMask4;
constexpr float kDelayedStartDelay = -10.0f;
constexpr std::int32_t kAwakeModeAnimationApplied = 16;

// Script code may destroy the behaviour at once: after any call into it the behaviour is
// looked up again by its instance id before it is touched.
bool StillExists(std::int32_t instanceId, const QuenixBehaviour* behaviour)
{
    return InstanceIdToObject(instanceId) == behaviour;
}

bool ActiveInHierarchy(const QuenixBehaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}
} // namespace

QuenixBehaviour::QuenixBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this),
      m_GUINode(this), m_RenderObjectNode(this)
{
}

QuenixBehaviour::~QuenixBehaviour()
{
    // Records still listed outlive the behaviour until their pending calls are cleaned up.
    while (!m_Coroutines.IsEmpty())
    {
        Coroutine* coroutine = Coroutine::FromLink(m_Coroutines.next);
        coroutine->link.Unlink();
        coroutine->behaviour = nullptr;
    }
    UnlinkFromLists();
    QuenixScriptCache::Release(m_Cache);
    m_Cache = nullptr;
}

void QuenixBehaviour::InitializeClass()
{
    GetMessageHandlerRegistry().SetDefaultHandler(s_TypeRecord, &QuenixBehaviour::HandleMessage,
                                                  &QuenixBehaviour::CanHandleMessage);
    InstallScriptComponentHooks();
}

void QuenixBehaviour::CleanupClass()
{
    RemoveScriptComponentHooks();
}

// The script and its class

const ScriptingClass* QuenixBehaviour::GetScriptClass() const
{
    return m_Cache != nullptr ? m_Cache->scriptClass : nullptr;
}

std::int32_t QuenixBehaviour::GetScriptType() const
{
    return m_Cache != nullptr ? m_Cache->scriptType : kScriptTypeNotInitialized;
}

basic_string QuenixBehaviour::GetScriptFullClassName() const
{
    if (const QuenixScript* script = m_Script.Get())
        return script->GetScriptFullClassName();
    const ScriptingClass* scriptClass = GetScriptClass();
    if (scriptClass == nullptr)
        return basic_string();
    const char* classNamespace = ScriptingClassNamespace(scriptClass);
    if (classNamespace[0] == '\0')
        return ScriptingClassName(scriptClass);
    return basic_string(classNamespace) + "." + ScriptingClassName(scriptClass);
}

basic_string QuenixBehaviour::GetScriptClassNameForLog() const
{
    if (const QuenixScript* script = m_Script.Get())
        return script->GetClassName();
    return ScriptingClassName(GetScriptClass());
}

ScriptingObject* QuenixBehaviour::GetInstance() const
{
    return m_Methods != nullptr ? GetScriptHandle().Resolve() : nullptr;
}

bool QuenixBehaviour::IsInstanceAlive() const
{
    ScriptingObject* instance = GetInstance();
    return instance != nullptr && ManagedObjectNativePointer(instance) == this;
}

const ScriptingMethod* QuenixBehaviour::CachedMethod(std::int32_t slot) const
{
    return m_Methods != nullptr ? m_Methods[slot].method : nullptr;
}

bool QuenixBehaviour::IsStateMachineBehaviour() const
{
    return m_Cache != nullptr && m_Cache->isStateMachineBehaviour;
}

void QuenixBehaviour::ReleaseScriptInstance()
{
    if (GetScriptHandle().Resolve() != nullptr)
        SetManagedWrapper(nullptr);
    m_Methods = nullptr;
    m_IsStateMachine = false;
    QuenixScriptCache::Release(m_Cache);
    m_Cache = nullptr;
}

void QuenixBehaviour::RebuildScriptInstance(const ScriptingClass* scriptClass, ScriptingObject* existing,
                                            QuenixScript* script)
{
    ReleaseScriptInstance();
    m_Cache = script != nullptr
                  ? QuenixScriptCache::AcquireFor(script->GetScriptClass(), this, script->GetExecutionOrder())
                  : QuenixScriptCache::AcquireFor(scriptClass, this, 0);
    const std::int32_t type = m_Cache->scriptType;
    m_IsStateMachine = m_Cache->isStateMachineBehaviour;
    if (IsWorldPlaying() && !IsUsableScriptType(type))
        VELTA_LOG_ENTRY(ScriptTypeErrorMessage(type, GetScriptFullClassName().c_str()), kLogFlagWarning,
                        GetInstanceID());
    if (!IsUsableScriptType(type) || (type != kScriptTypeBehaviour && GetGameObject() != nullptr))
        return;
    m_Methods = m_Cache->methods.data();
    if (existing != nullptr)
    {
        BindManagedWrapper(existing, this);
        return;
    }
    ScriptingObjectPtr instance = ScriptingObjectNew(m_Cache->scriptClass);
    if (instance.Get() == nullptr)
    {
        m_Methods = nullptr;
        if (IsWorldPlaying())
            VELTA_LOG_ENTRY(FormatString("The script behaviour '%s' could not be instantiated!",
                                         GetScriptFullClassName().c_str()),
                            kLogFlagWarning, GetInstanceID());
        return;
    }
    BindManagedWrapper(instance.Get(), this);
}

void QuenixBehaviour::SetScriptClass(const ScriptingClass* scriptClass, ScriptingObject* existing)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    RebuildScriptInstance(scriptClass, existing, m_Script.Get());
    if (wasAdded)
        AddToManager();
}

// Object

const char* QuenixBehaviour::GetName() const
{
    if (const GameObject* gameObject = GetGameObject())
        return gameObject->GetName();
    return m_Name.c_str();
}

void QuenixBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void QuenixBehaviour::ReleaseBeforeDestroy()
{
    UnlinkFromLists();
    if (m_AudioFilter != nullptr)
        if (IAudio* audio = GetIAudioInterface())
            audio->DestroyCustomFilter(m_AudioFilter);
    m_AudioFilter = nullptr;
    ReleaseScriptInstance();
    Behaviour::ReleaseBeforeDestroy();
}

void QuenixBehaviour::ResetAfterAdd()
{
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodByName("Reset");
}

void QuenixBehaviour::ActivateAfterLoad(std::int32_t awakeMode)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->UpdateTransformChangeInterest();
    if (GetInstance() == nullptr)
    {
        Behaviour::ActivateAfterLoad(awakeMode);
        return;
    }
    const bool stateMachine = IsStateMachineBehaviour();
    const bool active = ActiveInHierarchy(*this);
    if ((awakeMode & kAwakeModeAnimationApplied) != 0 && active && !stateMachine)
        if (const ScriptingMethod* method = CachedMethod(kSlotOnDidApplyAnimationProperties))
            CallMethod(method);
    if (!stateMachine && GetEnabled() && active)
    {
        Behaviour::ActivateAfterLoad(awakeMode);
        return;
    }
    const std::int32_t type = GetScriptType();
    const bool caseA = !stateMachine && !m_DidAwake && active;
    const bool caseB = IsScriptAssetType(type) && !stateMachine && !m_DidAwake;
    const bool caseC = stateMachine && GetEnabled() && !m_DidAwake &&
                       (m_Cache->sharedBetweenAnimators || !IsPersistent());
    if (caseA || caseB || caseC)
    {
        const std::int32_t instanceId = GetInstanceID();
        CallAwake();
        if (!StillExists(instanceId, this) || !IsInstanceAlive())
            return;
        if (caseB || caseC)
            if (const ScriptingMethod* method = CachedMethod(kSlotOnEnable))
            {
                CallMethod(method);
                if (!StillExists(instanceId, this) || !IsInstanceAlive())
                    return;
            }
    }
    Behaviour::ActivateAfterLoad(awakeMode);
}

// Joining and leaving the managers

void QuenixBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || IsStateMachineBehaviour())
        return;
    if (CachedMethod(kSlotStart) != nullptr || CachedMethod(kSlotMain) != nullptr)
        if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
            manager->AddCall(&QuenixBehaviour::DelayedStartCall, GetInstanceID(), nullptr, nullptr,
                             kDelayedStartFlags, kDelayedStartDelay, 0.0f);
    AddToManagerLists();
    const std::int32_t instanceId = GetInstanceID();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!StillExists(instanceId, this) || !IsInstanceAlive() || !GetEnabled())
            return;
    }
    if (const ScriptingMethod* onEnable = CachedMethod(kSlotOnEnable))
        if (ActiveInHierarchy(*this))
        {
            CallMethod(onEnable);
            if (!StillExists(instanceId, this) || !IsInstanceAlive() || !GetEnabled())
                return;
        }
    SetAudioFilterBypass(false);
}

Velta::SoundKit::DSP* QuenixBehaviour::GetOrCreateAudioFilterDSP()
{
    IAudio* audio = GetIAudioInterface();
    if (audio == nullptr)
        return nullptr;
    // A DSP made now (with a new filter, or the first after a kit restart) follows the behaviour.
    Velta::SoundKit::DSP* existing = audio->GetExistingCustomFilterDSP(m_AudioFilter);
    if (m_AudioFilter == nullptr && CachedMethod(kSlotOnAudioFilterRead) != nullptr && ActiveInHierarchy(*this))
        m_AudioFilter = audio->CreateCustomFilter(this);
    if (m_AudioFilter == nullptr)
        return nullptr;
    Velta::SoundKit::DSP* dsp = audio->GetCustomFilterDSP(m_AudioFilter);
    if (dsp != existing)
        audio->SetDSPBypass(dsp, !IsAddedToManager());
    return dsp;
}

Velta::SoundKit::DSP* QuenixBehaviour::GetExistingAudioFilterDSP() const
{
    IAudio* audio = GetIAudioInterface();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetExistingCustomFilterDSP(m_AudioFilter) : nullptr;
}

void QuenixBehaviour::SetAudioFilterBypass(bool bypass)
{
    if (m_AudioFilter != nullptr)
        if (IAudio* audio = GetIAudioInterface())
            audio->SetDSPBypass(audio->GetExistingCustomFilterDSP(m_AudioFilter), bypass);
}

void QuenixBehaviour::AddToManagerLists()
{
    const std::int32_t order = m_Cache->executionOrder;
    if (CachedMethod(kSlotUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (CachedMethod(kSlotFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (CachedMethod(kSlotLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (CachedMethod(kSlotOnGUI) != nullptr)
    {
        if (IIMGUI* gui = GetIIMGUIInterface())
        {
            m_GUITargetDisplayMask = gui->GetGUITargetDisplayMask(GetScriptClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
        else
            PrintfToConsole("OnGUI function detected on QuenixBehaviour, but not called, because IMGUI module "
                            "is stripped.\n");
    }
    RegisterImageFilter();
}

void QuenixBehaviour::UnlinkFromLists()
{
    if (m_UpdateNode.IsInList())
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    if (m_FixedUpdateNode.IsInList())
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    if (m_LateUpdateNode.IsInList())
        GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

void QuenixBehaviour::RemoveFromManager()
{
    UnlinkFromLists();
    UnregisterImageFilter();
    if (IsStateMachineBehaviour())
        return;
    if (IsInstanceAlive() && m_DidAwake)
    {
        if (const ScriptingMethod* onDisable = CachedMethod(kSlotOnDisable))
            CallMethod(onDisable);
        if (IsInstanceAlive() && m_DidAwake)
            if (const ScriptingMethod* internalDisable = CachedMethod(kSlotOnDisableInternal))
                CallMethod(internalDisable);
    }
    if (IsInstanceAlive() && (CachedMethod(kSlotStart) != nullptr || CachedMethod(kSlotMain) != nullptr))
        if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
            manager->CancelCalls(GetInstanceID(), &QuenixBehaviour::DelayedStartCall, nullptr, nullptr);
    if (IsInstanceAlive())
        SetAudioFilterBypass(true);
}

void QuenixBehaviour::Deactivate(std::int32_t kind)
{
    StopAllCoroutines();
    Behaviour::Deactivate(kind);
}

void QuenixBehaviour::WillDestroy()
{
    if (m_IsDestroying)
    {
        VELTA_LOG_ENTRY("DestroyImmediate should not be called on the same game object when destroying a "
                        "QuenixBehaviour",
                        kLogFlagError, GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    if (IsScriptAssetType(GetScriptType()))
    {
        if (const ScriptingMethod* onDisable = CachedMethod(kSlotOnDisable))
            CallMethod(onDisable);
        if (IsInstanceAlive())
            if (const ScriptingMethod* internalDisable = CachedMethod(kSlotOnDisableInternal))
                CallMethod(internalDisable);
    }
    if (IsInstanceAlive())
        if (const ScriptingMethod* onDestroy = CachedMethod(kSlotOnDestroy))
            CallMethod(onDestroy);
}

bool QuenixBehaviour::CallDisableForUnload()
{
    if (GetInstance() == nullptr)
        return true;
    const bool stateMachine = IsStateMachineBehaviour();
    const bool applies = (IsScriptAssetType(GetScriptType()) && !stateMachine) ||
                         (stateMachine && (m_Cache->sharedBetweenAnimators || !IsPersistent()));
    if (applies)
    {
        if (const ScriptingMethod* onDisable = CachedMethod(kSlotOnDisable))
            CallMethod(onDisable);
        if (IsInstanceAlive())
            if (const ScriptingMethod* internalDisable = CachedMethod(kSlotOnDisableInternal))
                CallMethod(internalDisable);
    }
    return IsInstanceAlive();
}

std::uint32_t QuenixBehaviour::TransformChangeInterestMask() const
{
    if (GetInstance() == nullptr)
        return 0;
    std::uint32_t mask = 0;
    const EngineMessageList& messages = GetMessageList();
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        const EngineMessageId* message = GetMessage(static_cast<std::int32_t>(i));
        if (message != nullptr && message->HasOption(kMessageScriptsMayReceive) &&
            message->HasOption(kMessageFirstGroup) &&
            CachedMethod(kFirstMessageSlot + static_cast<std::int32_t>(i)) != nullptr)
            mask |= 1u << (i & 31);
    }
    return mask;
}

// Per-frame calls

void QuenixBehaviour::CallAwake()
{
    m_DidAwake = true;
    const std::int32_t instanceId = GetInstanceID();
    if (const ScriptingMethod* internalAwake = CachedMethod(kSlotInternalAwake))
    {
        CallMethod(internalAwake);
        if (!StillExists(instanceId, this))
            return;
    }
    const ScriptingMethod* awake = CachedMethod(kSlotAwake);
    if (awake == nullptr)
        return;
    const bool threw = !CallMethod(awake);
    if (threw && StillExists(instanceId, this) && IsInstanceAlive())
        SetEnabled(false);
}

void QuenixBehaviour::CallStartOnce()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    const std::int32_t instanceId = GetInstanceID();
    if (const ScriptingMethod* main = CachedMethod(kSlotMain))
    {
        RunMethodAsCoroutine(main, 0, nullptr);
        if (!StillExists(instanceId, this) || !IsInstanceAlive())
            return;
    }
    if (const ScriptingMethod* start = CachedMethod(kSlotStart))
        RunMethodAsCoroutine(start, 0, nullptr);
}

// The update passes' call, inlined into each of them: the instance and its liveness are read
// inline and the method (which takes no parameters) is called without argument or result
// records.
inline void QuenixBehaviour::RunCachedMethod(std::int32_t slot)
{
    if (m_Methods == nullptr || m_IsStateMachine)
        return;
    const std::int32_t instanceId = GetInstanceID();
    if (!m_DidStart) [[unlikely]]
    {
        CallStartOnce();
        if (!StillExists(instanceId, this) || m_Methods == nullptr)
            return;
    }
    const ScriptingMethod* method = m_Methods[slot].method;
    if (method == nullptr)
        return;
    const ScriptingObjectHandle& handle = GetScriptHandle();
    ScriptingObject* instance = handle.kind == kScriptingHandleStrong ? handle.cachedObject : handle.Resolve();
    // A behaviour in its managers has an active game object: the added flag answers without
    // reading the game object.
    if (instance == nullptr || ScriptingObjectFirstField<const Object*>(instance) != this ||
        !(IsAddedToManager() || ActiveInHierarchy(*this)))
        return;
    ScriptingObjectPtr exception = ScriptingInvokeWithoutArguments(*method, instance);
    if (exception.Get() != nullptr) [[unlikely]]
        LogManagedException(exception.Get(), instanceId, nullptr);
}

void QuenixBehaviour::RunUpdate()
{
    RunCachedMethod(kSlotUpdate);
}

void QuenixBehaviour::RunFixedUpdate()
{
    RunCachedMethod(kSlotFixedUpdate);
}

void QuenixBehaviour::RunLateUpdate()
{
    RunCachedMethod(kSlotLateUpdate);
}

bool QuenixBehaviour::RunOnGUI(int layoutFlag, int skinMode, int display)
{
    const ScriptingMethod* onGUI = CachedMethod(kSlotOnGUI);
    if (GetInstance() == nullptr || onGUI == nullptr)
        return false;
    const std::int32_t instanceId = GetInstanceID();
    CallStartOnce();
    IIMGUI* gui = GetIIMGUIInterface();
    if (gui == nullptr || !StillExists(instanceId, this) || GetInstance() == nullptr)
        return false;
    return gui->RunOnGUI(display, GetGUIData(), layoutFlag, skinMode, onGUI, nullptr, instanceId);
}

BehaviourGUIData* QuenixBehaviour::GetGUIData()
{
    if (m_GUIData == nullptr)
        m_GUIData = std::make_unique<BehaviourGUIData>();
    return m_GUIData.get();
}

void QuenixBehaviour::RunOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    CallStartOnce();
    if (const ScriptingMethod* method = CachedMethod(kSlotOnRenderObject))
        if (IsInstanceAlive() && ActiveInHierarchy(*this))
            CallMethod(method);
}

std::int32_t QuenixBehaviour::DelayedStartCall(Object* target, void*)
{
    if (target != nullptr && target->IsDerivedFrom(s_TypeRecord))
        static_cast<QuenixBehaviour*>(target)->CallStartOnce();
    return 1;
}

// Serialization

template <class TransferFunction>
void QuenixBehaviour::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // The instance of the script read must exist before its fields are read.
        PPtr<QuenixScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        SetScript(script);
    }
    else
    {
        transfer.Transfer(m_Script, "m_Script");
    }
    transfer.Transfer(m_Name, "m_Name");
    TransferScriptFields(transfer);
}

DEFINE_FIELD_TRANSFERS(QuenixBehaviour, Behaviour, TransferFields)
