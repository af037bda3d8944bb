#include "ScriptApi/VeltaEngine/AnimationScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Animation.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/AnimationCurve.h"
#include "ScriptApi/VeltaEngine/AnimationEvent.h"
#include "ScriptApi/VeltaEngine/AnimationState.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/AnimatorClipInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorControllerParameter.h"
#include "ScriptApi/VeltaEngine/AnimatorOverrideController.h"
#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorTransitionInfo.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationClipPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationLayerMixerPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationMixerPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationOffsetPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimatorControllerPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"
#include "ScriptApi/VeltaEngine/HumanBone.h"
#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"
#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"

void RegisterAnimationScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &AnimationCurve::StaticClass(),
        &Motion::StaticClass(),
        &AnimationClip::StaticClass(),
        &RuntimeAnimatorController::StaticClass(),
        &AnimatorOverrideController::StaticClass(),
        &Animator::StaticClass(),
        &AnimatorStateInfo::StaticClass(),
        &AnimatorTransitionInfo::StaticClass(),
        &AnimatorClipInfo::StaticClass(),
        &AnimatorControllerParameter::StaticClass(),
        &Animation::StaticClass(),
        &AnimationState::StaticClass(),
        &AnimationEvent::StaticClass(),
        &StateMachineBehaviour::StaticClass(),
        &SharedBetweenAnimatorsAttribute::StaticClass(),
        &Experimental::Director::PlayableHandle::StaticClass(),
        &Experimental::Director::AnimationClipPlayable::StaticClass(),
        &Experimental::Director::AnimationOffsetPlayable::StaticClass(),
        &Experimental::Director::AnimatorControllerPlayable::StaticClass(),
        &Experimental::Director::AnimationPlayable::StaticClass(),
        &Experimental::Director::AnimationMixerPlayable::StaticClass(),
        &Experimental::Director::AnimationLayerMixerPlayable::StaticClass(),
        &HumanLimit::StaticClass(),
        &HumanBone::StaticClass(),
        &SkeletonBone::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
