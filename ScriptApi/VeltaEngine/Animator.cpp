#include "ScriptApi/VeltaEngine/Animator.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/ArrayResult.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"
#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"

#include <limits>

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;
using ObjectResult = Ref<Quenix::Object>;
using namespace Quenix::Literals;

namespace
{
constexpr float kNoTime = -std::numeric_limits<float>::infinity();
}

float Animator::GetFloat(const String& name)
{
    return InternalCall<"VeltaEngine.Animator::GetFloatString(System.String)",
                        float(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

void Animator::SetFloat(const String& name, float value)
{
    InternalCall<"VeltaEngine.Animator::SetFloatString(System.String,System.Single)",
                 void(Quenix::Object*, Quenix::Object*, float)>::Invoke(this, name.Get(), value);
}

bool Animator::GetBool(const String& name)
{
    return InternalCall<"VeltaEngine.Animator::GetBoolString(System.String)",
                        bool(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

void Animator::SetBool(const String& name, bool value)
{
    InternalCall<"VeltaEngine.Animator::SetBoolString(System.String,System.Boolean)",
                 void(Quenix::Object*, Quenix::Object*, bool)>::Invoke(this, name.Get(), value);
}

std::int32_t Animator::GetInteger(const String& name)
{
    return InternalCall<"VeltaEngine.Animator::GetIntegerString(System.String)",
                        std::int32_t(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

void Animator::SetInteger(const String& name, std::int32_t value)
{
    InternalCall<"VeltaEngine.Animator::SetIntegerString(System.String,System.Int32)",
                 void(Quenix::Object*, Quenix::Object*, std::int32_t)>::Invoke(this, name.Get(), value);
}

void Animator::SetTrigger(const String& name)
{
    InternalCall<"VeltaEngine.Animator::SetTriggerString(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

void Animator::ResetTrigger(const String& name)
{
    InternalCall<"VeltaEngine.Animator::ResetTriggerString(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

Vector3 Animator::get_rootPosition()
{
    return InternalCall<"VeltaEngine.Animator::INTERNAL_get_rootPosition(VeltaEngine.Vector3&)",
                        void(Quenix::Object*, Vector3*)>::Get(this);
}

Quaternion Animator::get_rootRotation()
{
    return InternalCall<"VeltaEngine.Animator::INTERNAL_get_rootRotation(VeltaEngine.Quaternion&)",
                        void(Quenix::Object*, Quaternion*)>::Get(this);
}

void Animator::SetLookAtPosition(Vector3 lookAtPosition)
{
    CheckIfInIKPass();
    SetLookAtPositionInternal(lookAtPosition);
}

void Animator::SetLookAtPositionInternal(Vector3 lookAtPosition)
{
    InternalCall<"VeltaEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal(VeltaEngine.Animator,"
                 "VeltaEngine.Vector3&)",
                 void(Quenix::Object*, Vector3*)>::Invoke(this, &lookAtPosition);
}

void Animator::SetLookAtWeight(float weight)
{
    CheckIfInIKPass();
    SetLookAtWeightInternal(weight, 0.0f, 1.0f, 0.0f, 0.5f);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight)
{
    CheckIfInIKPass();
    SetLookAtWeightInternal(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

void Animator::SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                       float clampWeight)
{
    InternalCall<"VeltaEngine.Animator::SetLookAtWeightInternal(System.Single,System.Single,System.Single,"
                 "System.Single,System.Single)",
                 void(Quenix::Object*, float, float, float, float, float)>::Invoke(this, weight, bodyWeight,
                                                                                 headWeight, eyesWeight,
                                                                                 clampWeight);
}

void Animator::CheckIfInIKPass()
{
    if (get_logWarnings() && !CheckIfInIKPassInternal())
        Debug::LogWarning("Setting and getting Body Position/Rotation, IK Goals, Lookat and BoneLocalRotation "
                          "should only be done in OnAnimatorIK or OnStateIK"_qs.Get());
}

bool Animator::CheckIfInIKPassInternal()
{
    return InternalCall<"VeltaEngine.Animator::CheckIfInIKPassInternal()", bool(Quenix::Object*)>::Invoke(this);
}

Quenix::Array<Ref<StateMachineBehaviour>> Animator::GetBehaviours(Quenix::Object* type)
{
    ObjectResult behaviours = InternalCall<"VeltaEngine.Animator::GetBehaviours(System.Type)",
                                           ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type);
    return ArrayResult<Ref<StateMachineBehaviour>>(behaviours);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)",
                        AnimatorStateInfo(Quenix::Object*, std::int32_t)>::Invoke(this, layerIndex);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Animator::GetNextAnimatorStateInfo(System.Int32)",
                        AnimatorStateInfo(Quenix::Object*, std::int32_t)>::Invoke(this, layerIndex);
}

Quenix::Array<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(std::int32_t layerIndex)
{
    ObjectResult clips = InternalCall<"VeltaEngine.Animator::GetCurrentAnimatorClipInfo(System.Int32)",
                                      ObjectResult(Quenix::Object*, std::int32_t)>::Invoke(this, layerIndex);
    return ArrayResult<AnimatorClipInfo>(clips);
}

void Animator::Play(const String& stateName)
{
    Play(StringToHash(stateName), -1, kNoTime);
}

void Animator::Play(const String& stateName, std::int32_t layer)
{
    Play(StringToHash(stateName), layer, kNoTime);
}

void Animator::Play(const String& stateName, std::int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(std::int32_t stateNameHash, std::int32_t layer, float normalizedTime)
{
    InternalCall<"VeltaEngine.Animator::Play(System.Int32,System.Int32,System.Single)",
                 void(Quenix::Object*, std::int32_t, std::int32_t, float)>::Invoke(this, stateNameHash, layer,
                                                                                 normalizedTime);
}

std::int32_t Animator::StringToHash(const String& name)
{
    return InternalCall<"VeltaEngine.Animator::StringToHash(System.String)",
                        std::int32_t(Quenix::Object*)>::Invoke(name.Get());
}

Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    ObjectResult controller = InternalCall<"VeltaEngine.Animator::get_runtimeAnimatorController()",
                                           ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<RuntimeAnimatorController>(static_cast<RuntimeAnimatorController*>(controller.Get()));
}

void Animator::set_runtimeAnimatorController(const Ref<RuntimeAnimatorController>& value)
{
    InternalCall<"VeltaEngine.Animator::set_runtimeAnimatorController(VeltaEngine.RuntimeAnimatorController)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

bool Animator::get_hasBoundPlayables()
{
    return InternalCall<"VeltaEngine.Animator::get_hasBoundPlayables()", bool(Quenix::Object*)>::Invoke(this);
}

bool Animator::get_logWarnings()
{
    return InternalCall<"VeltaEngine.Animator::get_logWarnings()", bool(Quenix::Object*)>::Invoke(this);
}

void Animator::Update(float deltaTime)
{
    InternalCall<"VeltaEngine.Animator::Update(System.Single)", void(Quenix::Object*, float)>::Invoke(this,
                                                                                                       deltaTime);
}

void Animator::Rebind()
{
    InternalCall<"VeltaEngine.Animator::Rebind()", void(Quenix::Object*)>::Invoke(this);
}

const Quenix::ClassInfo& Animator::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Animator>("VeltaEngine", "Animator");
    return info;
}
} // namespace VeltaEngine
