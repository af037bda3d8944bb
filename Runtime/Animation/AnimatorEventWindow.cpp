#include "Runtime/Animation/AnimatorEventWindow.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationPlayable.h"

#include <cmath>

namespace
{
// The loop passes the window's time reaches; 0 when it reaches none.
int PassCount(float time, float duration, bool loops)
{
    if (time < duration || duration == 0.0f || !loops)
        return 1;
    const float passes = std::floor(time / duration) + 1.0f;
    // A window of no finite length fires nothing rather than walking without end.
    return passes >= 1.0f && passes < 65536.0f ? static_cast<int>(passes) : 0;
}
} // namespace

void CollectWindowEvents(const std::vector<AnimationEvent>& events, float duration, bool loops,
                         const AnimationEventRange& window, std::vector<const AnimationEvent*>& fired)
{
    const float t = window.time;
    const float p = window.previousTime;
    if (t == p || !std::isfinite(t) || !std::isfinite(p))
        return;
    const int passes = PassCount(t, duration, loops);
    if (t > p)
    {
        if (window.eventWeight < 0.0f)
            return;
        for (int i = 0; i < passes; ++i)
            for (const AnimationEvent& event : events)
            {
                const float f = duration * static_cast<float>(i) + event.time;
                if (f > t)
                    break;
                if (event.time == 0.0f && passes >= 2 && i == passes - 1 && !window.fire)
                    continue;
                if (p < f)
                    fired.push_back(&event);
            }
        return;
    }
    for (int i = 0; i < passes; ++i)
        for (auto event = events.rbegin(); event != events.rend(); ++event)
        {
            const float f = event->time - duration * static_cast<float>(i);
            if (t <= f && f < p)
                fired.push_back(&*event);
            if (f <= t)
                break;
        }
}
