#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// One input event as the event queue holds it and the immediate-mode GUI reads it. Each copy
// owns its own copy of the command text.
class InputEvent
{
public:
    enum Type : std::int64_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kRepaint = 7,
        kNotSet = 11,
        kUsed = 12,
    };

    InputEvent() = default;
    // A fresh event: type not set, the display index, every other field zero.
    explicit InputEvent(std::int32_t displayIndex) : display(displayIndex) {}
    InputEvent(const InputEvent& other);
    InputEvent(InputEvent&& other) noexcept;
    ~InputEvent();

    InputEvent& operator=(const InputEvent& other);
    InputEvent& operator=(InputEvent&& other) noexcept;

    // Copies the text (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    std::int64_t type = kNotSet;
    Vector2f position{0.0f, 0.0f}; // screen pixels, origin top left
    Vector2f delta{0.0f, 0.0f};
    std::int32_t button = 0;
    std::int32_t modifiers = 0;
    float pressure = 0.0f;
    std::int32_t clickCount = 0;
    std::uint16_t character = 0;
    std::uint16_t keyCode = 0;
    std::int32_t display = 0;
    std::uint8_t flag = 0;

private:
    char* commandName = nullptr;
};
