#pragma once

#include "Platform/Quenix/Enumerable.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/WrapMode.h"

#include <cstdint>

namespace VeltaEngine
{
class AnimationClip;
class AnimationState;

// Whether a clip played by name stops the others of its layer or all of them.
enum class PlayMode : std::int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
QUENIX_ENUM(PlayMode);

// When the legacy Animation may skip its work: never, or while no renderer of it is visible.
enum class AnimationCullingType : std::int32_t
{
    AlwaysAnimate = 0,
    BasedOnRenderers = 1,
    BasedOnClipBounds = 2,
    BasedOnUserBounds = 3,
};
QUENIX_ENUM(AnimationCullingType);

// The script-side handle of a legacy Animation: plays its clips by name through one state each.
class Animation : public Behaviour
{
    QUENIX_CLASS(Animation, Behaviour);

public:
    class Enumerator;

    Animation() = default;

    Quenix::Ref<AnimationClip> get_clip();
    void set_playAutomatically(bool value);
    void set_wrapMode(WrapMode value);
    void Stop();
    void Rewind(const Quenix::String& name);
    void Rewind();
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(const Quenix::String& name);
    // The state of that name, or null.
    Quenix::Ref<AnimationState> operator[](const Quenix::String& name);
    // The default clip's state; false without a default clip.
    bool Play();
    bool Play(PlayMode mode);
    // True even when no state has the name (the engine logs an error).
    bool Play(const Quenix::String& animation, PlayMode mode);
    bool Play(const Quenix::String& animation);
    void AddClip(const Quenix::Ref<AnimationClip>& clip, const Quenix::String& newName);
    void AddClip(const Quenix::Ref<AnimationClip>& clip, const Quenix::String& newName, std::int32_t firstFrame,
                 std::int32_t lastFrame);
    void AddClip(const Quenix::Ref<AnimationClip>& clip, const Quenix::String& newName, std::int32_t firstFrame,
                 std::int32_t lastFrame, bool addLoopFrame);
    bool PlayDefaultAnimation(PlayMode mode);
    Quenix::Ref<Enumerator> GetEnumerator();
    Quenix::Ref<AnimationState> GetState(const Quenix::String& name);
    // Raises VeltaException "Animation State out of bounds!" outside 0 .. count - 1.
    Quenix::Ref<AnimationState> GetStateAtIndex(std::int32_t index);
    std::int32_t GetStateCount();
    // The clip of the state of that name; null without such a state.
    Quenix::Ref<AnimationClip> GetClip(const Quenix::String& name);
    void set_cullingType(AnimationCullingType value);
};

// Walks the states, reading their count afresh at each step, so states added during the walk
// are reached.
class Animation::Enumerator final : public Quenix::Object, public System::Collections::IEnumerator
{
    QUENIX_CLASS(Enumerator, Quenix::Object);

public:
    Enumerator() = default;
    explicit Enumerator(const Quenix::Ref<Animation>& animation) : m_Outer(animation) {}

    bool MoveNext() override;
    Quenix::Ref<Quenix::Object> get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    Quenix::Ref<Animation> m_Outer;
    std::int32_t m_CurrentIndex = -1;
};
} // namespace VeltaEngine
