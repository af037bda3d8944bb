#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::Array<Quenix::Ref<AnimationClip>> RuntimeAnimatorController::get_animationClips()
{
    return Quenix::Array<Quenix::Ref<AnimationClip>>(CheckedArrayCast(
        InternalCall<"VeltaEngine.RuntimeAnimatorController::get_animationClips()",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this),
        AnimationClip::StaticClass()));
}

const Quenix::ClassInfo& RuntimeAnimatorController::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RuntimeAnimatorController>("VeltaEngine", "RuntimeAnimatorController");
    return info;
}
} // namespace VeltaEngine
