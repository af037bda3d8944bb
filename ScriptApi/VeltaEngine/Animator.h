#pragma once

#include "Platform/Quenix/Array.h"
#include "ScriptApi/VeltaEngine/AnimatorClipInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class RuntimeAnimatorController;
class StateMachineBehaviour;

// The script-side handle of an animator: parameters by name, states by name or hash, the root
// pose and the look-at goal. Names that no parameter has are ignored by the engine.
class Animator : public Behaviour
{
    QUENIX_CLASS(Animator, Behaviour);

public:
    Animator() = default;

    float GetFloat(const Quenix::String& name);
    void SetFloat(const Quenix::String& name, float value);
    bool GetBool(const Quenix::String& name);
    void SetBool(const Quenix::String& name, bool value);
    std::int32_t GetInteger(const Quenix::String& name);
    void SetInteger(const Quenix::String& name, std::int32_t value);
    void SetTrigger(const Quenix::String& name);
    void ResetTrigger(const Quenix::String& name);

    Vector3 get_rootPosition();
    Quaternion get_rootRotation();
    void SetLookAtPosition(Vector3 lookAtPosition);
    void SetLookAtPositionInternal(Vector3 lookAtPosition);
    // The weight alone: body 0, head 1, eyes 0, clamp 0.5.
    void SetLookAtWeight(float weight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                 float clampWeight);
    // Warns (when the animator logs warnings) that an inverse-kinematics call came outside the
    // pass; the call goes on either way.
    void CheckIfInIKPass();
    bool CheckIfInIKPassInternal();
    // The controller's behaviours of exactly that class, as an array typed as it.
    Quenix::Array<Quenix::Ref<StateMachineBehaviour>> GetBehaviours(Quenix::Object* type);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(std::int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(std::int32_t layerIndex);
    Quenix::Array<AnimatorClipInfo> GetCurrentAnimatorClipInfo(std::int32_t layerIndex);

    // Layer -1 and negative infinity leave the choice to the engine.
    void Play(const Quenix::String& stateName);
    void Play(const Quenix::String& stateName, std::int32_t layer);
    void Play(const Quenix::String& stateName, std::int32_t layer, float normalizedTime);
    void Play(std::int32_t stateNameHash, std::int32_t layer, float normalizedTime);

    // The CRC-32 of the name's UTF-8 bytes; 0 for null.
    static std::int32_t StringToHash(const Quenix::String& name);

    Quenix::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void set_runtimeAnimatorController(const Quenix::Ref<RuntimeAnimatorController>& value);
    bool get_hasBoundPlayables();
    bool get_logWarnings();
    void Update(float deltaTime);
    void Rebind();
};
} // namespace VeltaEngine
