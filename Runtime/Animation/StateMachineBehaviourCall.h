#pragma once

#include <cstdint>

class Animator;
struct AnimatorStateInfo;

// The animator's state messages reaching script state machine behaviours. Registering fills the
// seven hook slots of the script method cache (a hook counts only when the script class or a
// base below StateMachineBehaviour defines it with a fitting signature) and installs the call
// that delivers one message to one behaviour; clearing undoes both.
void RegisterStateMachineBehaviourCall();
void ClearStateMachineBehaviourCall();

// Calls the hook of the message on the behaviour's script; true when it ran without an
// exception. A missing, disabled or script-less behaviour and a hook the class lacks call
// nothing; a message that is not one of the seven is reported as a warning.
bool CallStateMachineBehaviour(std::int32_t behaviourId, Animator& animator, const AnimatorStateInfo& state,
                               int layer, std::uint32_t message);
