#include "Runtime/Player/TouchMouseEmulation.h"

#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TouchInput.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int32_t kMouse0KeyCode = 323;
constexpr std::int32_t kMouseButtonCount = 7;

struct EmulationState
{
    std::uint32_t previousTouchCount = 0;
    Vector2f previousAverage{0.0f, 0.0f};
    bool previousPressed[2] = {false, false};
};

EmulationState s_State;

void Queue(const InputEvent& event)
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->QueueEvent(event);
}

void PressEmulatedButtons(InputManager& input, bool pressed[3])
{
    for (int i = 0; i < 3; ++i)
    {
        const std::uint32_t active = CountActiveTouches();
        pressed[i] = std::uint32_t(i) < active;
        if (input.GetSimulateMouseWithTouches())
        {
            if (pressed[i])
                input.SetKeyState(kMouse0KeyCode + i, true);
            else if (std::uint32_t(i) < s_State.previousTouchCount)
                input.SetKeyState(kMouse0KeyCode + i, false);
        }
        s_State.previousTouchCount = active;
    }
}

void MoveEmulatedMouse(InputManager& input)
{
    const std::uint32_t count = GetTouchCount();
    Vector2f sum(0.0f, 0.0f);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        VeltaTouch touch;
        if (GetTouch(i, touch) && touch.type != 1)
        {
            sum.x += touch.position.x;
            sum.y += touch.position.y;
        }
    }
    if (count == 0)
        return;
    const Vector2f average(sum.x / float(count), sum.y / float(count));
    input.SetMousePosition(average);
    input.SetMouseDelta(Vector2f(average.x - s_State.previousAverage.x,
                                 average.y - s_State.previousAverage.y));
    input.SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
    s_State.previousAverage = average;
}

void PostMouseMoveAndButtonEvents(const InputManager& input, std::int32_t display,
                                  const bool pressed[3])
{
    const Vector2f delta = input.GetMouseDelta();
    const Vector2f scroll = input.GetMouseScrollDelta();
    if (delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y >
        0.000001f)
    {
        InputEvent event = MakeMouseEvent(display);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (pressed[0] && s_State.previousPressed[0])
            event.type = InputEvent::kMouseDrag;
        if (pressed[1] && s_State.previousPressed[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        Queue(event);
    }
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] == s_State.previousPressed[button])
            continue;
        PostMouseButtonEvent(display, button, pressed[button]);
        s_State.previousPressed[button] = pressed[button];
    }
}

int QueryButton(std::int32_t button, bool (InputManager::*query)(std::int32_t) const)
{
    if (button < 0 || button >= kMouseButtonCount)
        return -1;
    const InputManager* input = GetInputManagerInstance();
    return input != nullptr && (input->*query)(kMouse0KeyCode + button) ? 1 : 0;
}
} // namespace

void EmulateMouseWithTouches(std::int32_t display)
{
    InputManager* input = GetInputManagerInstance();
    if (input == nullptr)
        return;
    bool pressed[3] = {false, false, false};
    PressEmulatedButtons(*input, pressed);
    MoveEmulatedMouse(*input);
    PostMouseMoveAndButtonEvents(*input, display, pressed);
}

InputEvent MakeMouseEvent(std::int32_t display)
{
    InputEvent event(display);
    const InputManager* input = GetInputManagerInstance();
    const ScreenManager* screen = GetScreenManagerPointer();
    const Vector2f mouse = input != nullptr ? input->GetMousePosition() : Vector2f();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    event.position = Vector2f(mouse.x, height - mouse.y);
    event.delta = input != nullptr ? input->GetMouseDelta() : Vector2f();
    event.pressure = 1.0f;
    std::int32_t clicks = 1;
    for (std::uint32_t i = 0; i < GetTouchCount(); ++i)
    {
        VeltaTouch touch;
        if (GetTouch(i, touch))
            clicks = std::max(clicks, touch.tapCount);
    }
    event.clickCount = clicks;
    return event;
}

void PostMouseButtonEvent(std::int32_t display, std::int32_t button, bool pressed)
{
    InputEvent event = MakeMouseEvent(display);
    event.type = pressed ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    Queue(event);
    if (pressed)
        return;
    InputEvent away(display);
    away.type = InputEvent::kMouseUp;
    away.button = 0;
    const float far = std::numeric_limits<float>::max();
    away.position = Vector2f(far, far);
    Queue(away);
}

int GetMouseButtonHeld(std::int32_t button)
{
    return QueryButton(button, &InputManager::GetKey);
}

int GetMouseButtonDown(std::int32_t button)
{
    return QueryButton(button, &InputManager::GetKeyDown);
}

int GetMouseButtonUp(std::int32_t button)
{
    return QueryButton(button, &InputManager::GetKeyUp);
}

void ResetTouchMouseEmulation()
{
    s_State = EmulationState();
}
