#pragma once

#include <cstdint>

class InputEvent;

// The mouse that the published touches emulate for the input manager and the event queue:
// the first three active touches hold mouse buttons 0 to 2, the average touch position is the
// mouse position, and moves, drags, presses and releases are queued as mouse events. Called
// once per frame after the touches are published. Main thread.
void EmulateMouseWithTouches(std::int32_t display);

// A fresh mouse event for the display at the mouse position (counted from the top), with the
// mouse delta, pressure 1 and the largest tap count of the published touches (at least 1).
InputEvent MakeMouseEvent(std::int32_t display);
// Queues a mouse-down or mouse-up; a release is followed by an up at the largest float, which
// takes the pointer off every control.
void PostMouseButtonEvent(std::int32_t display, std::int32_t button, bool pressed);

// Mouse-button queries of the scripts (button 0 to 6; -1 for another button, which the script
// side reports as "Invalid mouse button index.").
int GetMouseButtonHeld(std::int32_t button);
int GetMouseButtonDown(std::int32_t button);
int GetMouseButtonUp(std::int32_t button);

// Forgets the touch count, average position and button states remembered between frames.
void ResetTouchMouseEmulation();
