#include "ScriptApi/VeltaEngine/AnimationClip.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/AnimationEvent.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& Motion::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Motion>("VeltaEngine", "Motion");
    return info;
}

void AnimationClip::SampleAnimation(const Quenix::Ref<GameObject>& go, float time)
{
    InternalCall<"VeltaEngine.AnimationClip::SampleAnimation(VeltaEngine.GameObject,System.Single)",
                 void(Quenix::Object*, Quenix::Object*, float)>::Invoke(this, go.Get(), time);
}

float AnimationClip::get_length()
{
    return InternalCall<"VeltaEngine.AnimationClip::get_length()", float(Quenix::Object*)>::Invoke(this);
}

void AnimationClip::AddEvent(const Quenix::Ref<AnimationEvent>& evt)
{
    using namespace Quenix::Literals;
    if (evt.Get() == nullptr)
        Quenix::Throw<System::ArgumentNullException>("evt"_qs);
    AddEventInternal(evt.Get());
}

void AnimationClip::AddEventInternal(Quenix::Object* evt)
{
    InternalCall<"VeltaEngine.AnimationClip::AddEventInternal(System.Object)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, evt);
}

const Quenix::ClassInfo& AnimationClip::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AnimationClip>("VeltaEngine", "AnimationClip");
    return info;
}
} // namespace VeltaEngine
