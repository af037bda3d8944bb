#pragma once

#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"

#include <cstdint>

namespace VeltaEngine
{
class Animator;
namespace Experimental::Director
{
class AnimatorControllerPlayable;
}

// The base of script classes that an animator's states carry. The animator looks the hooks up
// by name on the script's class and calls those it finds; the base's are empty.
class StateMachineBehaviour : public ScriptableObject
{
    QUENIX_CLASS(StateMachineBehaviour, ScriptableObject);

public:
    using Controller = Experimental::Director::AnimatorControllerPlayable;

    virtual void OnStateEnter(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    virtual void OnStateEnter(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex,
                              const Quenix::Ref<Controller>& controller);
    virtual void OnStateUpdate(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    virtual void OnStateUpdate(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex,
                               const Quenix::Ref<Controller>& controller);
    virtual void OnStateExit(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    virtual void OnStateExit(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex,
                             const Quenix::Ref<Controller>& controller);
    virtual void OnStateMove(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    virtual void OnStateMove(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex,
                             const Quenix::Ref<Controller>& controller);
    virtual void OnStateIK(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    virtual void OnStateIK(const Quenix::Ref<Animator>& animator, AnimatorStateInfo stateInfo, std::int32_t layerIndex,
                           const Quenix::Ref<Controller>& controller);
    virtual void OnStateMachineEnter(const Quenix::Ref<Animator>& animator, std::int32_t stateMachinePathHash);
    virtual void OnStateMachineEnter(const Quenix::Ref<Animator>& animator, std::int32_t stateMachinePathHash, const Quenix::Ref<Controller>& controller);
    virtual void OnStateMachineExit(const Quenix::Ref<Animator>& animator, std::int32_t stateMachinePathHash);
    virtual void OnStateMachineExit(const Quenix::Ref<Animator>& animator, std::int32_t stateMachinePathHash, const Quenix::Ref<Controller>& controller);

protected:
    // The engine makes the native object.
    StateMachineBehaviour() = default;
};

// Marks a state machine behaviour class whose one instance all animators of a controller share.
class SharedBetweenAnimatorsAttribute final : public Quenix::Object
{
    QUENIX_CLASS(SharedBetweenAnimatorsAttribute, Quenix::Object);
};
} // namespace VeltaEngine
