#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
AnimationScriptingClasses s_Table;
bool s_Registered = false;
bool s_Built = false;

void Build()
{
    using Kind = ScriptingEntryKind;
    constexpr const char* kEngine = "VeltaEngine";
    constexpr const char* kDirector = "VeltaEngine.Experimental.Director";
    AnimationScriptingClasses table;
    // In slot order: the lookups (and their messages) come in the table's order.
    table.animationEvent = LookUpEngineClass(kEngine, "AnimationEvent", Kind::Required);
    table.animationState = LookUpEngineClass(kEngine, "AnimationState", Kind::Optional);
    table.animator = LookUpEngineClass(kEngine, "Animator", Kind::Optional);
    table.animatorClipInfo = LookUpEngineClass(kEngine, "AnimatorClipInfo", Kind::Optional);
    table.animatorControllerParameter = LookUpEngineClass(kEngine, "AnimatorControllerParameter", Kind::Optional);
    table.animatorStateInfo = LookUpEngineClass(kEngine, "AnimatorStateInfo", Kind::Required);
    table.animatorTransitionInfo = LookUpEngineClass(kEngine, "AnimatorTransitionInfo", Kind::Required);
    table.animationClipPlayable = LookUpEngineClass(kDirector, "AnimationClipPlayable", Kind::Required);
    table.animationLayerMixerPlayable = LookUpEngineClass(kDirector, "AnimationLayerMixerPlayable", Kind::Required);
    table.animationMixerPlayable = LookUpEngineClass(kDirector, "AnimationMixerPlayable", Kind::Required);
    table.animationOffsetPlayable = LookUpEngineClass(kDirector, "AnimationOffsetPlayable", Kind::Required);
    table.animationPlayable = LookUpEngineClass(kDirector, "AnimationPlayable", Kind::Required);
    table.animatorControllerPlayable = LookUpEngineClass(kDirector, "AnimatorControllerPlayable", Kind::Required);
    table.humanBone = LookUpEngineClass(kEngine, "HumanBone", Kind::Required);
    table.sharedBetweenAnimatorsAttribute =
        LookUpEngineClass(kEngine, "SharedBetweenAnimatorsAttribute", Kind::Required);
    table.skeletonBone = LookUpEngineClass(kEngine, "SkeletonBone", Kind::Required);
    table.stateMachineBehaviour = LookUpEngineClass(kEngine, "StateMachineBehaviour", Kind::Required);
    s_Table = table;
    s_Built = true;
}

void Release()
{
    s_Table = AnimationScriptingClasses();
    s_Built = false;
}
} // namespace

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (!s_Built && ScriptingRuntimeIsRunning())
    {
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterScriptingReloadCallbacks(&Build, &Release);
        }
        Build();
    }
    return s_Table;
}

void ResetAnimationScriptingClasses()
{
    Release();
}
