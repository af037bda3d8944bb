#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimatorEventWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// A one-second clip with events at 0, 0.25 and 0.5: the window's events by their times.
TEST(AnimatorEventWindowTest, EventsFireOncePerPassInsideTheWindow)
{
    std::vector<AnimationEvent> events(3);
    events[0].time = 0.0f;
    events[1].time = 0.25f;
    events[2].time = 0.5f;
    struct Case
    {
        const char* name;
        float previous, time, speed;
        bool loops, fireAtStart;
        std::vector<float> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"forward inside the clip", 0.1f, 0.6f, 1, true, true, {0.25f, 0.5f}},
        {"at the end fires, at the start not", 0.25f, 0.5f, 1, true, true, {0.5f}},
        {"across the loop end", 0.9f, 1.3f, 1, true, true, {0.0f, 0.25f}},
        {"across the loop end, start event held back", 0.9f, 1.3f, 1, true, false, {0.25f}},
        {"two loops in one window", 0.4f, 2.3f, 1, true, true, {0.5f, 0.0f, 0.25f, 0.5f, 0.0f, 0.25f}},
        {"past the end of a clip that does not loop", 0.9f, 1.3f, 1, false, true, {}},
        {"no time passed", 0.3f, 0.3f, 1, true, true, {}},
        {"forward at a negative speed", 0.1f, 0.6f, -1, true, true, {}},
        {"backward", 0.6f, 0.2f, -1, true, true, {0.5f, 0.25f}},
        {"backward onto an event", 0.6f, 0.25f, -1, true, true, {0.5f, 0.25f}},
        {"a window that is not a number", 0.1f, nan, 1, true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationEventRange window;
        window.previousTime = c.previous;
        window.time = c.time;
        window.eventWeight = c.speed;
        window.fire = c.fireAtStart;
        std::vector<const AnimationEvent*> fired;
        CollectWindowEvents(events, 1.0f, c.loops, window, fired);
        std::vector<float> times;
        for (const AnimationEvent* event : fired)
            times.push_back(event->time);
        EXPECT_EQ(times, c.expected);
    }
}
} // namespace
