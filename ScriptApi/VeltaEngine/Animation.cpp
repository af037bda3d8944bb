#include "ScriptApi/VeltaEngine/Animation.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/AnimationState.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <limits>

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;
using ObjectResult = Ref<Quenix::Object>;

namespace
{
// The frame range of AddClip that means "the whole clip".
constexpr std::int32_t kNoFirstFrame = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kNoLastFrame = std::numeric_limits<std::int32_t>::max();

Ref<AnimationState> AsState(const ObjectResult& state)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(state.Get()));
}
} // namespace

Ref<AnimationClip> Animation::get_clip()
{
    ObjectResult clip = InternalCall<"VeltaEngine.Animation::get_clip()", ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<AnimationClip>(static_cast<AnimationClip*>(clip.Get()));
}

void Animation::set_playAutomatically(bool value)
{
    InternalCall<"VeltaEngine.Animation::set_playAutomatically(System.Boolean)",
                 void(Quenix::Object*, bool)>::Invoke(this, value);
}

void Animation::set_wrapMode(WrapMode value)
{
    InternalCall<"VeltaEngine.Animation::set_wrapMode(VeltaEngine.WrapMode)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

void Animation::Stop()
{
    InternalCall<"VeltaEngine.Animation::INTERNAL_CALL_Stop(VeltaEngine.Animation)", void(Quenix::Object*)>::Invoke(
        this);
}

void Animation::Rewind(const String& name)
{
    InternalCall<"VeltaEngine.Animation::Internal_RewindByName(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

void Animation::Rewind()
{
    InternalCall<"VeltaEngine.Animation::INTERNAL_CALL_Rewind(VeltaEngine.Animation)",
                 void(Quenix::Object*)>::Invoke(this);
}

void Animation::Sample()
{
    InternalCall<"VeltaEngine.Animation::INTERNAL_CALL_Sample(VeltaEngine.Animation)",
                 void(Quenix::Object*)>::Invoke(this);
}

bool Animation::get_isPlaying()
{
    return InternalCall<"VeltaEngine.Animation::get_isPlaying()", bool(Quenix::Object*)>::Invoke(this);
}

bool Animation::IsPlaying(const String& name)
{
    return InternalCall<"VeltaEngine.Animation::IsPlaying(System.String)",
                        bool(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get());
}

Ref<AnimationState> Animation::operator[](const String& name)
{
    return GetState(name);
}

bool Animation::Play()
{
    return PlayDefaultAnimation(PlayMode::StopSameLayer);
}

bool Animation::Play(PlayMode mode)
{
    return PlayDefaultAnimation(mode);
}

bool Animation::Play(const String& animation, PlayMode mode)
{
    return InternalCall<"VeltaEngine.Animation::Play(System.String,VeltaEngine.PlayMode)",
                        bool(Quenix::Object*, Quenix::Object*, std::int32_t)>::Invoke(this, animation.Get(),
                                                                                   static_cast<std::int32_t>(mode));
}

bool Animation::Play(const String& animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

void Animation::AddClip(const Ref<AnimationClip>& clip, const String& newName)
{
    AddClip(clip, newName, kNoFirstFrame, kNoLastFrame, false);
}

void Animation::AddClip(const Ref<AnimationClip>& clip, const String& newName, std::int32_t firstFrame,
                        std::int32_t lastFrame)
{
    AddClip(clip, newName, firstFrame, lastFrame, false);
}

void Animation::AddClip(const Ref<AnimationClip>& clip, const String& newName, std::int32_t firstFrame,
                        std::int32_t lastFrame, bool addLoopFrame)
{
    InternalCall<"VeltaEngine.Animation::AddClip(VeltaEngine.AnimationClip,System.String,System.Int32,"
                 "System.Int32,System.Boolean)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*, std::int32_t, std::int32_t,
                      bool)>::Invoke(this, clip.Get(), newName.Get(), firstFrame, lastFrame, addLoopFrame);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    return InternalCall<"VeltaEngine.Animation::PlayDefaultAnimation(VeltaEngine.PlayMode)",
                        bool(Quenix::Object*, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(mode));
}

Ref<Animation::Enumerator> Animation::GetEnumerator()
{
    return Quenix::New<Enumerator>(Ref<Animation>(this));
}

Ref<AnimationState> Animation::GetState(const String& name)
{
    return AsState(InternalCall<"VeltaEngine.Animation::GetState(System.String)",
                                ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get()));
}

Ref<AnimationState> Animation::GetStateAtIndex(std::int32_t index)
{
    return AsState(InternalCall<"VeltaEngine.Animation::GetStateAtIndex(System.Int32)",
                                ObjectResult(Quenix::Object*, std::int32_t)>::Invoke(this, index));
}

std::int32_t Animation::GetStateCount()
{
    return InternalCall<"VeltaEngine.Animation::GetStateCount()", std::int32_t(Quenix::Object*)>::Invoke(this);
}

Ref<AnimationClip> Animation::GetClip(const String& name)
{
    const Ref<AnimationState> state = GetState(name);
    if (!TrackedReference::IsAlive(state.Get()))
        return nullptr;
    return state->get_clip();
}

void Animation::set_cullingType(AnimationCullingType value)
{
    InternalCall<"VeltaEngine.Animation::set_cullingType(VeltaEngine.AnimationCullingType)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

bool Animation::Enumerator::MoveNext()
{
    const std::int32_t count = m_Outer->GetStateCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

Ref<Quenix::Object> Animation::Enumerator::get_Current()
{
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

const Quenix::ClassInfo& QuenixDescribeEnum(PlayMode)
{
    static const Quenix::EnumValueInfo values[] = {{"StopSameLayer", 0}, {"StopAll", 4}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<PlayMode>("VeltaEngine", "PlayMode", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(AnimationCullingType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"AlwaysAnimate", 0}, {"BasedOnRenderers", 1}, {"BasedOnClipBounds", 2}, {"BasedOnUserBounds", 3}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<AnimationCullingType>("VeltaEngine", "AnimationCullingType", values);
    return info;
}

const Quenix::ClassInfo& Animation::Enumerator::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Enumerator::m_Outer, "m_Outer", kFieldPrivate),
        DescribeField(&Enumerator::m_CurrentIndex, "m_CurrentIndex", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Enumerator::MoveNext>("MoveNext"),
        DescribeMethod<&Enumerator::get_Current>("get_Current"),
        DescribeMethod<&Enumerator::Reset>("Reset"),
    };
    static const ClassInfo info =
        DescribeClass<Enumerator>("", "Enumerator", fields, methods, Interfaces<System::Collections::IEnumerator>());
    return info;
}

const Quenix::ClassInfo& Animation::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info = DescribeClass<Animation>("VeltaEngine", "Animation", Nested<Enumerator>());
    return info;
}
} // namespace VeltaEngine
