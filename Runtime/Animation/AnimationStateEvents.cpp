#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationState.h"

namespace
{
int Sign(float value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}
} // namespace

bool AnimationState::FireEvents(bool forward, Animation& animation, bool reversed, float limit,
                                float wrappedOrigin, double unwrappedOrigin)
{
    if (m_Clip == nullptr)
        return true;
    std::vector<AnimationEvent>& events = m_Clip->GetEventsForFiring();
    const std::int32_t count = std::int32_t(events.size());
    const float from = m_WrappedTime;
    if (HasFlag(kResyncEvents) && !HasFlag(kNoEventAhead))
    {
        std::int32_t found = -1;
        if (forward)
        {
            for (std::int32_t i = 0; i < count && found < 0; ++i)
                if (events[std::size_t(i)].time >= from)
                    found = i;
        }
        else
        {
            for (std::int32_t i = count - 1; i >= 0 && found < 0; --i)
                if (events[std::size_t(i)].time <= from)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventCursor = found;
            m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
        }
        else
        {
            m_Flags &= std::uint16_t(~kResyncEvents);
            m_Flags |= kNoEventAhead;
        }
    }
    if (m_EventCursor < 0)
        return true;
    const float speedBefore = m_Speed;
    // Each pass over the list fires an event at most once, whatever its handlers do.
    for (std::int32_t guard = 0; m_EventCursor < std::int32_t(events.size()) && guard <= count;
         ++guard)
    {
        // Handlers may add events to the clip: the event is taken by value.
        AnimationEvent event = events[std::size_t(m_EventCursor)];
        if (forward ? event.time > limit : event.time < limit)
            return true;
        const float wrappedBefore = m_WrappedTime;
        FireEvent(event, animation, this, nullptr, nullptr);
        if (m_Clip == nullptr)
            return false;
        if (HasFlag(kResyncEvents) && !HasFlag(kNoEventAhead))
        {
            if (Sign(m_Speed) == Sign(speedBefore))
                return false;
            if (m_WrappedTime == wrappedBefore)
            {
                double offset = double(event.time) - wrappedOrigin;
                if (reversed)
                    offset = -offset;
                m_Time = unwrappedOrigin + offset;
                m_WrappedTime = event.time;
            }
            if (m_Speed == 0)
                m_Flags |= kResyncEvents | kNoEventAhead;
            else
            {
                m_EventCursor += forward ? -1 : 1;
                m_Flags &= std::uint16_t(~(kResyncEvents | kNoEventAhead));
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor < 0)
            break;
    }
    return true;
}
