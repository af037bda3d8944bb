#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The script classes of the animation API in "VeltaEngine.dll", for the animation code and its
// bindings (event objects, state-info structures, playables, behaviours). Built on first
// request and rebuilt after each script domain load; null entries were not found.
struct AnimationScriptingClasses
{
    const ScriptingClass* animationEvent = nullptr;
    const ScriptingClass* animationState = nullptr;
    const ScriptingClass* animator = nullptr;
    const ScriptingClass* animatorClipInfo = nullptr;
    const ScriptingClass* animatorControllerParameter = nullptr;
    const ScriptingClass* animatorStateInfo = nullptr;
    const ScriptingClass* animatorTransitionInfo = nullptr;
    const ScriptingClass* animationClipPlayable = nullptr;
    const ScriptingClass* animationLayerMixerPlayable = nullptr;
    const ScriptingClass* animationMixerPlayable = nullptr;
    const ScriptingClass* animationOffsetPlayable = nullptr;
    const ScriptingClass* animationPlayable = nullptr;
    const ScriptingClass* animatorControllerPlayable = nullptr;
    const ScriptingClass* humanBone = nullptr;
    const ScriptingClass* sharedBetweenAnimatorsAttribute = nullptr;
    const ScriptingClass* skeletonBone = nullptr;
    const ScriptingClass* stateMachineBehaviour = nullptr;
};

// The table; all null while the script runtime is not running.
const AnimationScriptingClasses& GetAnimationScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetAnimationScriptingClasses();
