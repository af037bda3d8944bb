#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Scripting/TrackedScriptHandle.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Animation;
class Transform;

// The wrap modes of a state; other values are kept but advance as Unset after an error.
enum WrapMode : std::int32_t
{
    kWrapModeUnset = 0,
    kWrapModeClampStop = 1,
    kWrapModeRepeat = 2,
    kWrapModeMirror = 4,
    kWrapModeClampHold = 8,
};

// Folds t into [start, end] by the mode.
float WrapTime(float start, float end, std::int32_t mode, float t);

// The playback record of one clip in a legacy Animation: time, speed, wrap mode, weight and
// its fade, and the cursor into the clip's events. Script code holds it through a tracked
// reference, cleared when the state goes.
class AnimationState : public TrackedScriptHandle
{
public:
    enum Flags : std::uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kQueued = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kDestroyOnUpdate = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        kResyncEvents = 0x200,
        kNoEventAhead = 0x400,
    };
    enum DirtyBits : std::uint32_t
    {
        kRebindCurves = 1,
        kResortStates = 2,
    };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const char* name, AnimationClip* clip, std::int32_t wrapMode, bool isClone,
              double now);
    void SetEnabled(bool enabled);
    void SetTime(float t);
    void SetWrapMode(std::int32_t mode);
    void SetSpeed(float s);
    void Stop();
    void FadeTo(bool stopWhenFaded, float target, float length);
    // Advances by the time since the last advance; true when a finished fade stopped it.
    bool UpdateState(Animation& animation, double now);
    // Fires the clip's events from the cursor up to limit; false when a handler changed the
    // state's timing.
    bool FireEvents(bool forward, Animation& animation, bool reversed, float limit,
                    float wrappedOrigin, double unwrappedOrigin);

    bool ShouldMixTransform(const Transform& transform) const;

    // Called by the clip for each of its states.
    void ClipChanged();
    void ClipGoingAway();

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool HasFlag(std::uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(std::uint16_t flag, bool on)
    {
        m_Flags = on ? std::uint16_t(m_Flags | flag) : std::uint16_t(m_Flags & ~flag);
    }
    std::uint16_t GetFlags() const { return m_Flags; }

    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float t) { m_WrappedTime = t; }
    double GetTime() const { return m_Time; }
    float GetSpeed() const { return m_Speed; }
    std::int32_t GetLayer() const { return m_Layer; }
    void SetLayer(std::int32_t layer) { m_Layer = layer; }
    std::int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(std::int32_t mode) { m_BlendMode = mode; }
    std::int32_t GetWrapMode() const { return m_WrapMode; }
    float GetFadeLength() const { return m_FadeLength; }
    void SetFadeLength(float length) { m_FadeLength = length; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetStopTime() const { return m_StopTime; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }
    void SetLastUpdateTime(double t) { m_LastUpdateTime = t; }
    std::int32_t GetEventCursor() const { return m_EventCursor; }
    std::pair<float, float> GetRange() const { return {m_RangeStart, m_RangeEnd}; }
    std::uint32_t TakeDirtyBits()
    {
        const std::uint32_t bits = m_DirtyBits;
        m_DirtyBits = 0;
        return bits;
    }
    std::map<std::int32_t, bool>& MixingTransforms() { return m_MixingTransforms; }

    // One entry per bound curve of the component: the state's curve for it, or null.
    const void** GetCurves() const { return m_Curves; }
    void SetCurves(const void** curves, bool owned);
    void FreeCurves();

private:
    bool UpdateWeight(bool immediate, float elapsed);
    void AdvanceEvents(Animation& animation, double oldTime, float oldWrapped, float naive,
                       float& wrapped);
    void ComputeStopTime();
    std::int32_t EventCount() const;

    const void** m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastUpdateTime = 0;
    std::int32_t m_Layer = 0;
    float m_Speed = 1;
    float m_StopTime = 0;
    float m_FadeLength = 0;
    float m_FadeTarget = 0;
    std::uint16_t m_Flags = 0;
    std::int32_t m_EventCursor = -1;
    std::uint32_t m_DirtyBits = 3;
    std::int32_t m_WrapMode = 0;
    std::int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_StoppedWrappedTime = 0;
    float m_SavedWeight = 0;
    float m_RangeStart = 0;
    float m_RangeEnd = 1;
    AnimationClip* m_Clip = nullptr;
    AnimationStateLink m_ClipLink;
    std::string m_Name;
    std::string m_ParentName;
    std::map<std::int32_t, bool> m_MixingTransforms;
};
