#include "Runtime/Player/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
InputEvent MakeEvent(std::int64_t type, std::int32_t display, std::int32_t button = 0)
{
    InputEvent event(display);
    event.type = type;
    event.button = button;
    return event;
}

TEST(InputEvent, FreshEventIsNotSetWithItsDisplayAndZeroFields)
{
    const InputEvent event(3);
    EXPECT_EQ(event.type, InputEvent::kNotSet);
    EXPECT_EQ(event.display, 3);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.GetCommandName(), nullptr);
}

TEST(InputEvent, EveryCopyOwnsItsCommandText)
{
    InputEvent original(0);
    original.SetCommandName("Copy");
    InputEvent copy(original);
    InputEvent assigned;
    assigned = original;
    original.SetCommandName("Paste");

    EXPECT_STREQ(copy.GetCommandName(), "Copy");
    EXPECT_STREQ(assigned.GetCommandName(), "Copy");
    EXPECT_NE(copy.GetCommandName(), assigned.GetCommandName());
    original.SetCommandName(nullptr);
    EXPECT_EQ(original.GetCommandName(), nullptr);
}

TEST(GUIEventManager, GetNextEventTakesTheFrontAndLeavesOutUntouchedWhenEmpty)
{
    GUIEventManager queue;
    InputEvent out = MakeEvent(InputEvent::kRepaint, 9);
    out.SetCommandName("unchanged");
    EXPECT_FALSE(queue.GetNextEvent(out));
    EXPECT_EQ(out.type, InputEvent::kRepaint);
    EXPECT_STREQ(out.GetCommandName(), "unchanged");

    InputEvent down = MakeEvent(InputEvent::kMouseDown, 0);
    down.SetCommandName("first");
    queue.QueueEvent(down);
    queue.QueueEvent(MakeEvent(InputEvent::kMouseUp, 0));
    ASSERT_TRUE(queue.GetNextEvent(out));
    EXPECT_EQ(out.type, InputEvent::kMouseDown);
    EXPECT_STREQ(out.GetCommandName(), "first");
    EXPECT_EQ(queue.GetEventCount(), 1);
    EXPECT_EQ(queue.GetEventAt(0).type, InputEvent::kMouseUp);
}

TEST(GUIEventManager, FindLastEventForDisplay)
{
    GUIEventManager queue;
    queue.QueueEvent(MakeEvent(InputEvent::kMouseDown, 0, 1));
    queue.QueueEvent(MakeEvent(InputEvent::kMouseDown, 1, 2));
    queue.QueueEvent(MakeEvent(InputEvent::kMouseUp, 0, 3));

    const struct
    {
        std::int32_t display;
        std::int32_t expectedButton; // -1: no event
    } cases[] = {{0, 3}, {1, 2}, {2, -1}};
    for (const auto& c : cases)
    {
        const InputEvent* found = queue.FindLastEventForDisplay(c.display);
        EXPECT_EQ(found != nullptr, c.expectedButton >= 0) << c.display;
        if (found != nullptr)
        {
            EXPECT_EQ(found->button, c.expectedButton) << c.display;
        }
    }
}

TEST(GUIEventManager, RemovalsKeepTheOrderOfTheRest)
{
    GUIEventManager queue;
    for (std::int32_t button = 0; button < 4; ++button)
        queue.QueueEvent(MakeEvent(InputEvent::kMouseDrag, 0, button));
    queue.RemoveEventAt(1);
    queue.RemoveEventAt(7);  // out of range: ignored
    queue.RemoveEventAt(-1); // likewise
    queue.PopFront();
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEventAt(0).button, 2);
    EXPECT_EQ(queue.GetEventAt(1).button, 3);

    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
    queue.PopFront(); // on an empty queue: nothing
    EXPECT_EQ(queue.GetEventCount(), 0);
}

TEST(GUIEventManager, HoldsMoreEventsThanOneBlockAndReleasesTheirTexts)
{
    GUIEventManager queue;
    for (int i = 0; i < 200; ++i)
    {
        InputEvent event = MakeEvent(InputEvent::kMouseMove, 0, i);
        event.SetCommandName("text");
        queue.QueueEvent(event);
    }
    EXPECT_EQ(queue.GetEventCount(), 200);
    EXPECT_EQ(queue.GetEventAt(150).button, 150);
    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
}
} // namespace
