#pragma once

#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

#include <gtest/gtest.h>

// The eight display states and the shared control record, made fresh for each test.
class IMGUITest : public ::testing::Test
{
protected:
    void SetUp() override { CreateIMGUIStates(); }
    void TearDown() override { DestroyIMGUIStates(); }

    static IMGUIState& State(int display = 0) { return *GetIMGUIState(display); }

    static InputEvent MakeEvent(std::int64_t type, float x = 0, float y = 0, int display = 0)
    {
        InputEvent event(display);
        event.type = type;
        event.position = Vector2f(x, y);
        return event;
    }
};
