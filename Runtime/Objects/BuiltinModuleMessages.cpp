#include "Runtime/Objects/BuiltinModuleMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageParameterTypes.h"

namespace
{
constexpr std::int32_t kScripts = kMessageScriptsMayReceive;
constexpr std::int32_t kScriptsWithInterestBit = kMessageScriptsMayReceive | kMessageFirstGroup;
constexpr std::int32_t kAnimatorOptions =
    kMessageScriptsMayReceive | kMessageCarriedForSenders | kMessageFirstGroup;
constexpr std::int32_t kVelocityOptions = kMessageCarriedForSenders | kMessageFirstGroup;

// The trigger messages carry the other collider; the physics module's Collider class is not
// part of this build, so they carry no parameter type until it is.
constexpr const TypeRecord* kColliderParameter = nullptr;
} // namespace

// The order of registration; the registry numbers them when it is initialised.
EngineMessageId kOnAnimatorMove("OnAnimatorMove", kAnimatorOptions, nullptr);
EngineMessageId kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0,
                                       &MessageParameterTypes::RootMotionData);
EngineMessageId kOnAnimatorIK("OnAnimatorIK", kAnimatorOptions, &MessageParameterTypes::Int);
EngineMessageId kOnParticleCollision("OnParticleCollision", kScripts, &GameObject::s_TypeRecord);
EngineMessageId kOnParticleTrigger("OnParticleTrigger", kScripts, nullptr);
EngineMessageId kOnTriggerEnter("OnTriggerEnter", kScripts, kColliderParameter);
EngineMessageId kOnTriggerExit("OnTriggerExit", kScripts, kColliderParameter);
EngineMessageId kOnTriggerStay("OnTriggerStay", kScriptsWithInterestBit, kColliderParameter);
EngineMessageId kOnCollisionEnter("OnCollisionEnter", kScriptsWithInterestBit,
                                  &MessageParameterTypes::Collision);
EngineMessageId kOnCollisionExit("OnCollisionExit", kScriptsWithInterestBit,
                                 &MessageParameterTypes::Collision);
EngineMessageId kOnCollisionStay("OnCollisionStay", kScriptsWithInterestBit,
                                 &MessageParameterTypes::Collision);
EngineMessageId kOnJointBreak("OnJointBreak", kScripts, &MessageParameterTypes::Float);
EngineMessageId kOnDidVelocityChange("OnDidVelocityChange", kVelocityOptions,
                                     &MessageParameterTypes::Vector3f);
