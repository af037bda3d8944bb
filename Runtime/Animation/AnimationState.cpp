#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

double CurrentTime()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->ActiveTime().m_CurTime : 0.0;
}

int Sign(float value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// The index of the half cycle holding value; negative values round towards -infinity.
std::int64_t HalfCycleIndex(double value, float start, float length)
{
    const double cycles = (value - start) / length;
    if (cycles < 0)
        return std::int64_t(cycles - 0.99999994);
    return std::int64_t(cycles);
}
} // namespace

float WrapTime(float start, float end, std::int32_t mode, float t)
{
    if (t >= end)
    {
        if (mode == kWrapModeClampStop || mode == kWrapModeClampHold)
            return end;
    }
    else if (t < start)
    {
        if (mode == kWrapModeClampStop || mode == kWrapModeClampHold)
            return start;
    }
    else
        return t;
    const float d = t - start;
    const float length = end - start;
    if (mode == kWrapModeRepeat)
        return start + (d - length * std::floor(d / length));
    if (mode == kWrapModeMirror)
    {
        const float x = d - 2 * length * std::floor(d / (2 * length)) - length;
        return start + (length - std::fabs(x));
    }
    return t;
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    FreeCurves();
    m_ClipLink.Unlink();
}

void AnimationState::Init(const char* name, AnimationClip* clip, std::int32_t wrapMode,
                          bool isClone, double now)
{
    m_Clip = clip;
    m_Flags &= std::uint16_t(~(kHasEvents | kIsClone));
    if (isClone)
        m_Flags |= kIsClone;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeEnd = range.second;
        m_ClipLink.owner = this;
        m_ClipLink.InsertAfter(clip->GetStateList());
        m_Name = name;
        if (!clip->GetEvents().empty())
            m_Flags |= kHasEvents;
    }
    m_BlendMode = 0;
    m_Weight = 0;
    m_WrappedTime = 0;
    m_FadeLength = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastUpdateTime = now;
    m_Layer = 0;
    m_Speed = 1;
    m_Flags &= std::uint16_t(kOwnsCurves | kHasEvents | kIsClone | 0xF800);
    m_Flags |= kResyncEvents;
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapTime(m_RangeStart, m_RangeEnd, m_WrapMode, 0);
    m_Flags |= kResyncEvents;
    m_DirtyBits = kRebindCurves | kResortStates;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled())
        m_LastUpdateTime = CurrentTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(m_RangeStart, m_RangeEnd, m_WrapMode, t);
    m_Flags &= std::uint16_t(~kNoEventAhead);
    m_Flags |= kResyncEvents;
}

void AnimationState::ComputeStopTime()
{
    const bool forward = m_Speed >= 0;
    if (m_WrapMode == kWrapModeUnset || m_WrapMode == kWrapModeClampStop)
        m_StopTime = forward ? m_RangeEnd : m_RangeStart;
    else
        m_StopTime = forward ? kInfinity : -kInfinity;
}

void AnimationState::SetWrapMode(std::int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(m_RangeStart, m_RangeEnd, mode, float(m_Time));
    ComputeStopTime();
}

void AnimationState::SetSpeed(float s)
{
    const bool pausedOnEvent = HasFlag(kResyncEvents) && HasFlag(kNoEventAhead);
    if (!pausedOnEvent)
    {
        if (Sign(s) != Sign(m_Speed))
        {
            m_Flags &= std::uint16_t(~kNoEventAhead);
            m_Flags |= kResyncEvents;
        }
    }
    else if (s != 0)
    {
        int direction = Sign(s);
        const float length = m_RangeEnd - m_RangeStart;
        if (m_WrapMode == kWrapModeMirror && length > 0 &&
            (HalfCycleIndex(m_Time, m_RangeStart, length) & 1) != 0)
            direction = -direction;
        m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
        m_EventCursor += direction;
    }
    m_Speed = s;
    ComputeStopTime();
}

void AnimationState::Stop()
{
    if (HasFlag(kEnabled) && HasFlag(kQueued))
        m_Flags |= kDestroyOnUpdate;
    m_Flags &= std::uint16_t(~(kEnabled | kFading | kStopWhenFaded | kNoEventAhead));
    m_Time = 0;
    m_WrappedTime = WrapTime(m_RangeStart, m_RangeEnd, m_WrapMode, 0);
    m_Flags |= kResyncEvents;
}

void AnimationState::FadeTo(bool stopWhenFaded, float target, float length)
{
    const float rate = length > 0.001f ? (target - m_Weight) / length
                                       : (target - m_Weight) * 100000.0f;
    const bool keepRunning = HasFlag(kFading) && std::fabs(m_FadeTarget - target) <= 0.0001f &&
                             std::fabs(m_FadeSpeed) > std::fabs(rate);
    if (!keepRunning)
        m_FadeSpeed = rate;
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    m_Flags &= std::uint16_t(~(kFading | kStopWhenFaded | kAutoFadeOutStarted));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    m_Flags |= kFading;
}

bool AnimationState::UpdateWeight(bool immediate, float elapsed)
{
    m_Weight += m_FadeSpeed * elapsed;
    const bool arrived = immediate || (m_FadeSpeed > 0 && m_Weight > m_FadeTarget) ||
                         (m_FadeSpeed <= 0 && m_Weight < m_FadeTarget);
    if (!arrived)
        return false;
    m_Weight = m_FadeTarget;
    const bool stop = HasFlag(kStopWhenFaded);
    m_Flags &= std::uint16_t(~(kFading | kAutoFadeOutStarted));
    if (!stop)
        return false;
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

std::int32_t AnimationState::EventCount() const
{
    return m_Clip != nullptr ? std::int32_t(m_Clip->GetEvents().size()) : 0;
}

void AnimationState::AdvanceEvents(Animation& animation, double oldTime, float oldWrapped,
                                   float naive, float& wrapped)
{
    const bool forward = m_Speed >= 0;
    const bool fire = HasFlag(kHasEvents);
    const float start = m_RangeStart;
    const float end = m_RangeEnd;
    const float length = end - start;
    (void)oldWrapped;
    switch (m_WrapMode)
    {
    case kWrapModeUnset:
        wrapped = naive;
        if (fire)
            FireEvents(forward, animation, false, naive, start, start);
        return;
    case kWrapModeClampStop:
    case kWrapModeClampHold:
        wrapped = float(std::fmin(std::fmax(m_Time, double(start)), double(end)));
        if (fire)
            FireEvents(forward, animation, false, float(m_Time), start, start);
        return;
    case kWrapModeRepeat:
    {
        if (naive >= end || naive < start)
        {
            const double d = m_Time - start;
            wrapped = float(start + d - length * std::floor(d / length));
            if (!fire)
                return;
            if (naive >= end)
            {
                const double c = m_Time - (wrapped - start) - length;
                if (FireEvents(forward, animation, false, end, start, c))
                {
                    m_EventCursor = 0;
                    m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
                    FireEvents(forward, animation, false, wrapped, start, c + length);
                }
            }
            else
            {
                const double c = m_Time + (end - wrapped);
                if (FireEvents(forward, animation, false, start, start, c))
                {
                    m_EventCursor = EventCount() - 1;
                    m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
                    FireEvents(forward, animation, false, wrapped, start, c - length);
                }
            }
            return;
        }
        wrapped = naive;
        if (fire)
            FireEvents(forward, animation, false, naive, start, m_Time - (naive - start));
        return;
    }
    case kWrapModeMirror:
    {
        const float t = float(m_Time);
        const float x = (t - start) - 2 * length * std::floor((t - start) / (2 * length)) - length;
        wrapped = start + (length - std::fabs(x));
        if (!fire)
            return;
        const std::int64_t oldHalf = HalfCycleIndex(oldTime, start, length);
        const std::int64_t newHalf = HalfCycleIndex(m_Time, start, length);
        const bool direction = (newHalf & 1) == 0 ? forward : !forward;
        if (oldHalf == newHalf)
        {
            FireEvents(direction, animation, false, wrapped, start, m_Time - (wrapped - start));
            return;
        }
        const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
        if (!direction)
        {
            const double u = forward ? m_Time - (end - wrapped) : m_Time + (end - wrapped);
            if (FireEvents(true, animation, !forward, end, end, u))
            {
                const std::int32_t count = EventCount();
                m_EventCursor = (!events.empty() && events.back().time == end) ? count - 2
                                                                               : count - 1;
                m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
                FireEvents(false, animation, forward, wrapped, start, u);
            }
        }
        else
        {
            const double u = forward ? m_Time - (wrapped - start) : m_Time + (wrapped - start);
            if (FireEvents(false, animation, forward, start, start, u))
            {
                m_EventCursor = (!events.empty() && events.front().time == start) ? 1 : 0;
                m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
                FireEvents(true, animation, !forward, wrapped, end, u);
            }
        }
        return;
    }
    default:
        wrapped = naive;
        ErrorString("Unknown wrapMode");
        return;
    }
}

bool AnimationState::UpdateState(Animation& animation, double now)
{
    const float elapsed = float(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float step = elapsed * m_Speed;
    bool stopped = false;
    if (step != 0)
    {
        const double oldTime = m_Time;
        m_Time = oldTime + step;
        const float oldWrapped = m_WrappedTime;
        const float naive = oldWrapped + step;
        float wrapped = naive;
        AdvanceEvents(animation, oldTime, oldWrapped, naive, wrapped);
        if (m_WrappedTime == oldWrapped)
            m_WrappedTime = wrapped;
    }
    if ((m_WrapMode == kWrapModeUnset || m_WrapMode == kWrapModeClampStop) &&
        !HasFlag(kAutoFadeOutStarted))
    {
        const double over = m_Speed >= 0 ? m_Time - (m_StopTime - m_FadeLength)
                                         : (m_StopTime + m_FadeLength) - m_Time;
        if (over > 0)
        {
            FadeTo(true, 0, m_FadeLength);
            m_Flags |= kAutoFadeOutStarted;
            stopped = UpdateWeight(m_FadeLength == 0, float(over));
        }
    }
    if (HasFlag(kFading))
        stopped = UpdateWeight(false, elapsed);
    return stopped;
}

bool AnimationState::ShouldMixTransform(const Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    if (m_MixingTransforms.count(transform.GetInstanceID()) != 0)
        return true;
    for (const auto& [instanceId, recursive] : m_MixingTransforms)
    {
        if (!recursive)
            continue;
        Object* object = ResolveInstanceId(instanceId, false);
        if (object != nullptr && object->Is<Transform>() &&
            transform.IsChildOf(*static_cast<Transform*>(object)))
            return true;
    }
    return false;
}

void AnimationState::ClipChanged()
{
    if (m_Clip == nullptr)
        return;
    const std::pair<float, float> range = m_Clip->GetRange();
    m_RangeStart = range.first;
    m_RangeEnd = range.second;
    SetFlag(kHasEvents, !m_Clip->GetEvents().empty());
    m_DirtyBits |= kRebindCurves;
}

void AnimationState::ClipGoingAway()
{
    m_Clip = nullptr;
    m_Flags &= std::uint16_t(~kHasEvents);
    m_DirtyBits |= kRebindCurves;
    m_ClipLink.Unlink();
}

void AnimationState::SetCurves(const void** curves, bool owned)
{
    FreeCurves();
    m_Curves = curves;
    SetFlag(kOwnsCurves, owned);
}

void AnimationState::FreeCurves()
{
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    m_Flags &= std::uint16_t(~kOwnsCurves);
}
