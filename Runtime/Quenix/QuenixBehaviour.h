#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Quenix/QuenixFwd.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <memory>

struct ScriptMethodCache;
class AudioCustomFilter;
namespace Velta::SoundKit
{
class DSP;
}
struct BehaviourGUIData;
struct MessageData;
struct ImageFilter;
class RenderTexture;
class EngineMessageId;

// The links of a behaviour's running coroutines; the head is embedded in the behaviour.
struct CoroutineListLink
{
    CoroutineListLink* previous = this;
    CoroutineListLink* next = this;

    bool IsEmpty() const { return next == this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
    void InsertBefore(CoroutineListLink& position)
    {
        previous = position.previous;
        next = &position;
        position.previous->next = this;
        position.previous = this;
    }
};

// The native component that hosts one script object. It binds to a script class through its
// QuenixScript, joins the update managers for which the class has methods and calls the
// script's methods at the engine's fixed points. It also hosts the objects of
// ScriptableObject-derived classes, which have no game object.
class QuenixBehaviour : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    QuenixBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // Object
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetAfterAdd() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptBacked() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Component and Behaviour
    std::uint32_t TransformChangeInterestMask() const override;
    void WillDestroy() override;
    void Deactivate(std::int32_t kind) override;
    bool SupportsEnabled() const override { return true; }
    void RunUpdate() override;
    void RunFixedUpdate() override;
    void RunLateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Runs "OnGUI" through the immediate-mode GUI module for the display's current event
    // (Start once first); true when the event ended as used. False without a script object,
    // an "OnGUI" or the module.
    virtual bool RunOnGUI(int layoutFlag, int skinMode, int display);
    // The control-id data of the GUI code, made on first use.
    BehaviourGUIData* GetGUIData();
    // The displays whose events "OnGUI" receives, as a bit mask.
    std::int32_t GetGUITargetDisplayMask() const { return m_GUITargetDisplayMask; }

    // Binding to a script class: releases the old instance and cache, acquires the cache of the
    // class and, for a usable class, binds the existing instance or makes a new one.
    void RebuildScriptInstance(const ScriptingClass* scriptClass, ScriptingObject* existing,
                               QuenixScript* script);
    void SetScriptClass(const ScriptingClass* scriptClass, ScriptingObject* existing = nullptr);
    // Assigning a script (or a bare script class) and the missing-script report.
    void SetScript(const PPtr<QuenixScript>& script, ScriptingObject* existing = nullptr);
    bool CanAssignScript(const PPtr<QuenixScript>& script) const;
    void SetScriptFromClass(const ScriptingClass* scriptClass, ScriptingObject* existing = nullptr);
    void CopyScriptFrom(const QuenixBehaviour& other);
    void ReportMissingScript() const;
    bool IsDestroyStarted() const { return m_IsDestroying; }
    // Fills the object model's and storage's script-component hooks (at class registration).
    static void InstallScriptComponentHooks();
    static void RemoveScriptComponentHooks();

    // The script and its class
    PPtr<QuenixScript> m_Script;
    QuenixScriptCache* GetScriptCache() const { return m_Cache; }
    const ScriptingClass* GetScriptClass() const;
    std::int32_t GetScriptType() const;
    basic_string GetScriptFullClassName() const;
    ScriptingObject* GetInstance() const;
    // The managed instance still points at this native object.
    bool IsInstanceAlive() const;
    const ScriptingMethod* CachedMethod(std::int32_t slot) const;
    bool IsStateMachineBehaviour() const;

    // Calls into the script
    bool CallMethod(const ScriptingMethod* method, std::uint8_t info = 0);
    bool CallMethodByName(const char* name);
    const ScriptingMethod* FindMethodByName(const char* name) const;
    void CallAwake();
    bool CallDisableForUnload();
    void RunOnRenderObject();
    // The camera image filter of the script's "OnRenderImage" (null callback without one), and
    // the callback itself: Start once, then the method with the two textures' wrappers.
    ImageFilter MakeImageFilter();
    // Hands the "OnRenderImage" filter to the camera of the game object, or takes it back.
    void RegisterImageFilter();
    void UnregisterImageFilter();
    static void RenderImageFilter(Object* behaviour, RenderTexture* source,
                                  RenderTexture* destination);
    void CallStartOnce();
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }

    // The script filter of "OnAudioFilterRead": made through the audio module on first use,
    // while the game object is active; bypassed while the behaviour is not added.
    Velta::SoundKit::DSP* GetOrCreateAudioFilterDSP();
    Velta::SoundKit::DSP* GetExistingAudioFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioFilter; }
    void SetAudioFilterBypass(bool bypass);

    // Delayed invocation by name
    void InvokeDelayed(const char* name, float delay, float repeatRate);
    void CancelInvokeByName(const char* name);
    void CancelAllInvokes();
    bool IsInvokingName(const char* name) const;
    bool IsInvokingAny() const;
    static std::int32_t InvokeCallback(Object* target, void* userData);
    static std::int32_t DelayedStartCall(Object* target, void* userData);
    // Calls the method with at most one argument, converting it to the parameter's type; the
    // script's exception goes to `exception`.
    ScriptingObjectPtr InvokeWithOptionalArgument(const ScriptingMethod* method, std::uint8_t info,
                                                  ScriptingObject* argument, ScriptingObjectPtr* exception);
    basic_string GetScriptClassNameForLog() const;

    // Coroutines (running ones are linked in m_Coroutines)
    CoroutineListLink m_Coroutines;
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObject* argument);
    Coroutine* StartCoroutineByNameImpl(const char* name, ScriptingObject* argument);
    ScriptingObjectPtr StartCoroutineFromEnumerator(ScriptingObject* enumerator);
    Coroutine* RunMethodAsCoroutine(const ScriptingMethod* method, std::uint8_t info, ScriptingObject* argument);
    Coroutine* StartIfEnumerator(const ScriptingMethod* method, std::uint8_t info, ScriptingObject* returned);
    bool CreateCoroutine(ScriptingObject* enumerator, const ScriptingMethod* method, std::uint8_t info,
                         Coroutine** created);
    ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObject* enumerator);
    void StopCoroutineByHandle(Coroutine* coroutine);
    void StopAllCoroutines();
    void StopOneCoroutine(Coroutine& coroutine);

    // Script API state
    bool m_UseGUILayout = true;

    // Messages sent by name or by engine message id
    static void HandleMessage(Object* receiver, std::int32_t messageIndex, MessageData& data);
    static bool CanHandleMessage(Object* receiver, std::int32_t messageIndex, MessageData& data,
                                 const EngineMessageId& message);

protected:
    ~QuenixBehaviour() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // The managed instance's serialized fields, after the native ones.
    void TransferScriptFields(StreamWriteTransfer& transfer);
    void TransferScriptFields(StreamReadTransfer& transfer);
    void TransferScriptFields(StreamReadSwapTransfer& transfer);
    void TransferScriptFields(ReferenceRemapTransfer& transfer);
    void TransferScriptFields(TypeTreeBuildTransfer& transfer);
    void TransferScriptFields(TypeTreeSafeReadTransfer& transfer);
    template <class TransferFunction>
    void TransferScriptFields(TransferFunction&)
    {
    }
    // The update passes' call of the method in the slot (Update, FixedUpdate or LateUpdate).
    void RunCachedMethod(std::int32_t slot);
    void AddToManagerLists();
    void UnlinkFromLists();
    void ReleaseScriptInstance();

    // What a per-frame call reads sits together: the method table, the flags and the update
    // managers' nodes.
    const ScriptMethodCache* m_Methods = nullptr;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_IsDestroying = false;
    bool m_IsStateMachine = false; // the cache's flag, kept here for the per-frame path
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    QuenixScriptCache* m_Cache = nullptr;
    BehaviourListNode m_GUINode;
    std::int32_t m_GUITargetDisplayMask = 1;
    std::unique_ptr<BehaviourGUIData> m_GUIData;
    BehaviourListNode m_RenderObjectNode;
    basic_string m_Name;
    void* m_GUIState = nullptr;
    std::int32_t m_GUIClassValue = 1;
    AudioCustomFilter* m_AudioFilter = nullptr;
};
