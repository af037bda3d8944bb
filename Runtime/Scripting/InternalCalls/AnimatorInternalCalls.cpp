// The Animator component's, the override controller's and the runtime controller's calls from
// script code.
#include "Runtime/Scripting/InternalCalls/AnimatorInternalCalls.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/NativeSelf.h"
#include "Runtime/Scripting/InternalCalls/ScriptNameHashCache.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingString.h"

#include "Platform/Quenix/Reflection.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kAwakeFromCode = 4;

template <class T>
inline T& UnwrapSelf(ScriptingObject* self)
{
    return UnwrapNativeSelf<T>(self);
}

// The hash of a string's text: its UTF-8 bytes up to the first NUL. A short ASCII name (the
// usual case) is its own UTF-8 and is hashed from its units.
std::int32_t HashOfText(ScriptingObject* name)
{
    constexpr std::int32_t kShortName = 64;
    std::int32_t length = 0;
    const char16_t* units = ScriptingStringUnits(name, length);
    if (units != nullptr && length <= kShortName)
    {
        char bytes[kShortName];
        std::int32_t count = 0;
        for (; count < length && units[count] != 0 && units[count] < 0x80; ++count)
            bytes[count] = static_cast<char>(units[count]);
        if (count == length || units[count] == 0)
            return static_cast<std::int32_t>(AnimatorNameHash(std::string_view(bytes, std::size_t(count))));
    }
    return AnimatorStringToHashOfBytes(ScriptingStringTobasic_string(name).c_str());
}

inline std::uint32_t HashOf(ScriptingObject* name)
{
    return static_cast<std::uint32_t>(Animator_StringToHash(name));
}

ScriptAnimatorStateInfo StateInfo(ScriptingObject* self, std::int32_t layer, int kind)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    ScriptAnimatorStateInfo result{};
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    if (playable == nullptr || !playable->ValidateLayerIndex(layer, animator.GetInstanceID()))
        return result;
    AnimatorStateInfo info;
    if (!playable->GetStateInfo(layer, kind, info))
        return result;
    return ToScriptAnimatorStateInfo(info);
}

ScriptingObjectPtr AnimatorClipInfo_ClipInstanceToScriptingObject(std::int32_t instanceId)
{
    return ScriptingWrapperForInstanceId(instanceId);
}

ScriptingObjectPtr Animator_GetCurrentAnimatorClipInfo(ScriptingObject* self, std::int32_t layer)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    std::vector<AnimatorClipInfo> clips;
    if (AnimatorControllerPlayable* playable = animator.GetControllerPlayable())
        if (playable->ValidateLayerIndex(layer, animator.GetInstanceID()))
            clips = playable->GetClipInfos(layer, true);
    return NewScriptAnimatorClipInfoArray(clips);
}

ScriptingObjectPtr Animator_get_runtimeAnimatorController(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<Animator>(self).GetRuntimeAnimatorController());
}

void Animator_set_runtimeAnimatorController(ScriptingObject* self, ScriptingObject* controller)
{
    UnwrapSelf<Animator>(self).SetRuntimeAnimatorController(
        NativeOrNull<RuntimeAnimatorController>(controller));
}

bool Animator_get_logWarnings(ScriptingObject* self)
{
    return UnwrapSelf<Animator>(self).GetLogWarnings();
}

void AnimatorOverrideController_Internal_CreateAnimatorOverrideController(
    ScriptingObject* scriptObject, ScriptingObject* controller)
{
    auto* created = static_cast<AnimatorOverrideController*>(ProduceObject(
        AnimatorOverrideController::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (created == nullptr)
        return;
    created->ResetToDefaults();
    BindManagedWrapper(scriptObject, created);
    created->ActivateAfterLoad(kAwakeFromCode);
    if (RuntimeAnimatorController* base = AnimatorOverrideController::BaseMostController(
            NativeOrNull<RuntimeAnimatorController>(controller)))
        created->SetController(base->GetInstanceID());
}

void AnimatorOverrideController_set_runtimeAnimatorController(ScriptingObject* self,
                                                              ScriptingObject* controller)
{
    RuntimeAnimatorController* base = NativeOrNull<RuntimeAnimatorController>(controller);
    UnwrapSelf<AnimatorOverrideController>(self).SetController(
        base != nullptr ? base->GetInstanceID() : 0);
}

ScriptingObjectPtr AnimatorOverrideController_Internal_GetClipByName(ScriptingObject* self,
                                                                     ScriptingObject* name,
                                                                     bool effective)
{
    AnimatorOverrideController& controller = UnwrapSelf<AnimatorOverrideController>(self);
    return ScriptingWrapperForInstanceId(
        controller.GetClipByName(ScriptingStringTobasic_string(name).c_str(), effective));
}

void AnimatorOverrideController_Internal_SetClipByName(ScriptingObject* self, ScriptingObject* name,
                                                       ScriptingObject* clip)
{
    AnimatorOverrideController& controller = UnwrapSelf<AnimatorOverrideController>(self);
    AnimationClip* native = NativeOrNull<AnimationClip>(clip);
    controller.SetClipByName(ScriptingStringTobasic_string(name).c_str(),
                             native != nullptr ? native->GetInstanceID() : 0);
}

ScriptingObjectPtr RuntimeAnimatorController_get_animationClips(ScriptingObject* self)
{
    const std::vector<std::int32_t> ids =
        UnwrapSelf<RuntimeAnimatorController>(self).GetAnimationClips();
    std::vector<ScriptingObject*> wrappers;
    wrappers.reserve(ids.size());
    for (std::int32_t id : ids)
        wrappers.push_back(ScriptingWrapperForInstanceId(id));
    return ScriptingArrayFromObjects(
        wrappers.data(), static_cast<std::int32_t>(wrappers.size()),
        FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "AnimationClip"));
}

const InternalCallEntry kAnimatorInternalCalls[] = {
    VELTA_INTERNAL_CALL("Animator", "StringToHash", Animator_StringToHash),
    VELTA_INTERNAL_CALL("AnimatorClipInfo", "ClipInstanceToScriptingObject",
                        AnimatorClipInfo_ClipInstanceToScriptingObject),
    VELTA_INTERNAL_CALL("Animator", "GetCurrentAnimatorStateInfo",
                        Animator_GetCurrentAnimatorStateInfo),
    VELTA_INTERNAL_CALL("Animator", "GetNextAnimatorStateInfo", Animator_GetNextAnimatorStateInfo),
    VELTA_INTERNAL_CALL("Animator", "GetCurrentAnimatorClipInfo",
                        Animator_GetCurrentAnimatorClipInfo),
    VELTA_INTERNAL_CALL("Animator", "Play", Animator_Play),
    VELTA_INTERNAL_CALL("Animator", "get_runtimeAnimatorController",
                        Animator_get_runtimeAnimatorController),
    VELTA_INTERNAL_CALL("Animator", "set_runtimeAnimatorController",
                        Animator_set_runtimeAnimatorController),
    VELTA_INTERNAL_CALL("Animator", "get_hasBoundPlayables", Animator_get_hasBoundPlayables),
    VELTA_INTERNAL_CALL("Animator", "SetFloatString", Animator_SetFloatString),
    VELTA_INTERNAL_CALL("Animator", "GetFloatString", Animator_GetFloatString),
    VELTA_INTERNAL_CALL("Animator", "SetBoolString", Animator_SetBoolString),
    VELTA_INTERNAL_CALL("Animator", "GetBoolString", Animator_GetBoolString),
    VELTA_INTERNAL_CALL("Animator", "SetIntegerString", Animator_SetIntegerString),
    VELTA_INTERNAL_CALL("Animator", "GetIntegerString", Animator_GetIntegerString),
    VELTA_INTERNAL_CALL("Animator", "SetTriggerString", Animator_SetTriggerString),
    VELTA_INTERNAL_CALL("Animator", "ResetTriggerString", Animator_ResetTriggerString),
    VELTA_INTERNAL_CALL("Animator", "Update", Animator_Update),
    VELTA_INTERNAL_CALL("Animator", "Rebind", Animator_Rebind),
    VELTA_INTERNAL_CALL("Animator", "get_logWarnings", Animator_get_logWarnings),
    VELTA_INTERNAL_CALL("Animator", "INTERNAL_get_rootPosition", Animator_INTERNAL_get_rootPosition),
    VELTA_INTERNAL_CALL("Animator", "INTERNAL_get_rootRotation", Animator_INTERNAL_get_rootRotation),
    VELTA_INTERNAL_CALL("Animator", "INTERNAL_CALL_SetLookAtPositionInternal",
                        Animator_INTERNAL_CALL_SetLookAtPositionInternal),
    VELTA_INTERNAL_CALL("Animator", "SetLookAtWeightInternal", Animator_SetLookAtWeightInternal),
    VELTA_INTERNAL_CALL("Animator", "CheckIfInIKPassInternal", Animator_CheckIfInIKPassInternal),
    VELTA_INTERNAL_CALL("Animator", "GetBehaviours", Animator_GetBehaviours),
    VELTA_INTERNAL_CALL("AnimatorOverrideController", "Internal_CreateAnimatorOverrideController",
                        AnimatorOverrideController_Internal_CreateAnimatorOverrideController),
    VELTA_INTERNAL_CALL("AnimatorOverrideController", "set_runtimeAnimatorController",
                        AnimatorOverrideController_set_runtimeAnimatorController),
    VELTA_INTERNAL_CALL("AnimatorOverrideController", "Internal_GetClipByName",
                        AnimatorOverrideController_Internal_GetClipByName),
    VELTA_INTERNAL_CALL("AnimatorOverrideController", "Internal_SetClipByName",
                        AnimatorOverrideController_Internal_SetClipByName),
    VELTA_INTERNAL_CALL("RuntimeAnimatorController", "get_animationClips",
                        RuntimeAnimatorController_get_animationClips),
};
} // namespace

ScriptAnimatorStateInfo ToScriptAnimatorStateInfo(const AnimatorStateInfo& info)
{
    ScriptAnimatorStateInfo result{};
    result.nameHash = static_cast<std::int32_t>(info.nameHash);
    result.pathHash = static_cast<std::int32_t>(info.pathHash);
    result.fullPathHash = static_cast<std::int32_t>(info.fullPathHash);
    result.normalizedTime = info.normalizedTime;
    result.length = info.length;
    result.speed = info.speed;
    result.speedMultiplier = info.speedMultiplier;
    result.tagHash = static_cast<std::int32_t>(info.tagHash);
    result.loop = info.loop ? 1 : 0;
    return result;
}

ScriptAnimatorTransitionInfo ToScriptAnimatorTransitionInfo(const AnimatorTransitionInfo& info)
{
    return ScriptAnimatorTransitionInfo{static_cast<std::int32_t>(info.fullPathHash),
                                        static_cast<std::int32_t>(info.userNameHash),
                                        static_cast<std::int32_t>(info.nameHash),
                                        info.normalizedTime,
                                        info.anyState ? 1 : 0,
                                        static_cast<std::int32_t>(info.transitionType)};
}

ScriptingObjectPtr NewScriptAnimatorClipInfoArray(const std::vector<AnimatorClipInfo>& clips)
{
    ScriptingObjectPtr array =
        ScriptingArrayNew(FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "AnimatorClipInfo"),
                          static_cast<std::int32_t>(clips.size()));
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        const ScriptAnimatorClipInfo element{clips[i].clip, clips[i].weight};
        std::memcpy(ScriptingArrayElementAddress(array.Get(), static_cast<std::int32_t>(i)),
                    &element, sizeof element);
    }
    return array;
}

std::int32_t AnimatorStringToHashOfBytes(const char* bytes)
{
    return bytes != nullptr ? static_cast<std::int32_t>(AnimatorNameHash(bytes)) : 0;
}

std::int32_t Animator_StringToHash(ScriptingObject* name)
{
    if (name == nullptr)
        return 0;
    std::int32_t hash = 0;
    if (ScriptNameHashCache::Find(name, hash))
        return hash;
    hash = HashOfText(name);
    ScriptNameHashCache::Remember(name, hash);
    return hash;
}

ScriptAnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptingObject* self,
                                                             std::int32_t layer)
{
    return StateInfo(self, layer, kCurrentStateInfo);
}

ScriptAnimatorStateInfo Animator_GetNextAnimatorStateInfo(ScriptingObject* self, std::int32_t layer)
{
    return StateInfo(self, layer, kNextStateInfo);
}

void Animator_Play(ScriptingObject* self, std::int32_t stateHash, std::int32_t layer,
                   float normalizedTime)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    if (animator.GetControllerPlayable() != nullptr)
        animator.Play(static_cast<std::uint32_t>(stateHash), layer, normalizedTime);
}

bool Animator_get_hasBoundPlayables(ScriptingObject* self)
{
    return UnwrapSelf<Animator>(self).IsBound();
}

void Animator_Update(ScriptingObject* self, float deltaTime)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    GameObject* gameObject = animator.GetGameObject();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        animator.Update(deltaTime);
}

void Animator_Rebind(ScriptingObject* self)
{
    UnwrapSelf<Animator>(self).Rebind();
}

// The parameter calls by name go to the controller playable directly: their refusals are silent.
void Animator_SetFloatString(ScriptingObject* self, ScriptingObject* name, float value)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    const std::uint32_t id = HashOf(name);
    if (!animator.StoreLastFloat(id, value))
        if (AnimatorControllerPlayable* playable = animator.GetControllerPlayable())
            playable->SetFloat(id, value);
}

float Animator_GetFloatString(ScriptingObject* self, ScriptingObject* name)
{
    float value = 0.0f;
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        if (playable->GetFloat(HashOf(name), value) != kParameterOk)
            value = 0.0f;
    return value;
}

void Animator_SetBoolString(ScriptingObject* self, ScriptingObject* name, bool value)
{
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        playable->SetBool(HashOf(name), value);
}

bool Animator_GetBoolString(ScriptingObject* self, ScriptingObject* name)
{
    bool value = false;
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        if (playable->GetBool(HashOf(name), value) != kParameterOk)
            value = false;
    return value;
}

void Animator_SetIntegerString(ScriptingObject* self, ScriptingObject* name, std::int32_t value)
{
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        playable->SetInteger(HashOf(name), value);
}

std::int32_t Animator_GetIntegerString(ScriptingObject* self, ScriptingObject* name)
{
    std::int32_t value = 0;
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        if (playable->GetInteger(HashOf(name), value) != kParameterOk)
            value = 0;
    return value;
}

void Animator_SetTriggerString(ScriptingObject* self, ScriptingObject* name)
{
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        playable->SetTrigger(HashOf(name));
}

void Animator_ResetTriggerString(ScriptingObject* self, ScriptingObject* name)
{
    if (AnimatorControllerPlayable* playable = UnwrapSelf<Animator>(self).GetControllerPlayable())
        playable->ResetTrigger(HashOf(name));
}

void Animator_INTERNAL_get_rootPosition(ScriptingObject* self, Vector3f* position)
{
    *position = UnwrapSelf<Animator>(self).GetRootPosition();
}

void Animator_INTERNAL_get_rootRotation(ScriptingObject* self, Quaternionf* rotation)
{
    *rotation = UnwrapSelf<Animator>(self).GetRootRotation();
}

void Animator_INTERNAL_CALL_SetLookAtPositionInternal(ScriptingObject* self, const Vector3f* position)
{
    UnwrapSelf<Animator>(self).SetLookAtPosition(*position);
}

void Animator_SetLookAtWeightInternal(ScriptingObject* self, float weight, float bodyWeight, float headWeight,
                                      float eyesWeight, float clampWeight)
{
    UnwrapSelf<Animator>(self).SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

bool Animator_CheckIfInIKPassInternal(ScriptingObject* self)
{
    return UnwrapSelf<Animator>(self).IsInIKPass();
}

ScriptingObjectPtr Animator_GetBehaviours(ScriptingObject* self, ScriptingObject* type)
{
    Animator& animator = UnwrapSelf<Animator>(self);
    const ScriptingClass* wanted = type != nullptr ? Quenix::ClassFromType(type) : nullptr;
    if (wanted == nullptr)
        ThrowNullReferenceException();
    std::vector<ScriptingObject*> found;
    if (RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController())
        for (std::int32_t id : controller->GetStateMachineBehaviours())
        {
            const QuenixBehaviour* behaviour = PPtr<QuenixBehaviour>(id).Get();
            if (behaviour == nullptr || behaviour->GetScriptClass() != wanted)
                continue;
            ScriptingObject* instance = behaviour->GetInstance();
            if (instance == nullptr)
                ThrowNullReferenceException();
            found.push_back(instance);
        }
    ScriptingObjectPtr array = ScriptingArrayNew(wanted, static_cast<std::int32_t>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetReference(array.Get(), static_cast<std::int32_t>(i), found[i]);
    return array;
}

void RegisterAnimatorInternalCalls()
{
    ScriptingAddInternalCalls(kAnimatorInternalCalls);
}
