#pragma once

#include <cstdint>
#include <string>

// One event that the platform delivers to the application on the main thread: a lifecycle
// change, a touch, a sensor reading, keyboard input or a change of the main window. The
// windowed platform makes them from SDL events, the headless one from the test interface.
struct PlatformEvent
{
    enum Kind : std::int32_t
    {
        kActivate,
        kResignActive,
        kEnterBackground,
        kEnterForeground,
        kMemoryWarning,
        kTerminate,
        kTouch,
        kAcceleration,
        kGyroscope,
        kKeyboardText,
        kKeyboardSelection,
        kKeyboardDone,
        kKeyboardCancel,
        kKeyboardDeleteBackward,
        kWindowResized,
        kOpenUrl,
        // The system keyboard's frame changed: x, y, width and height in window points.
        kKeyboardFrameChanged,
        // The device turned to `orientation` (1 to 4).
        kDeviceRotated,
    };

    Kind kind = kActivate;
    // Touch: identity (never 0), phase (0 began, 1 moved, 3 ended, 4 cancelled), tap count
    // and the location in window points.
    std::uint64_t touchIdentity = 0;
    std::int32_t touchPhase = 0;
    std::int32_t tapCount = 1;
    float x = 0.0f;
    float y = 0.0f;
    // Sensors: the reading; resize: x and y are the new width and height in points.
    float z = 0.0f;
    // Device rotation: the device's new orientation.
    std::int32_t orientation = 0;
    // Keyboard frame: its size in points.
    float width = 0.0f;
    float height = 0.0f;
    // Keyboard selection: start and length.
    std::int32_t selectionStart = 0;
    std::int32_t selectionLength = 0;
    // Seconds on the platform's event clock; 0: the time of delivery.
    double timestamp = 0.0;
    // Keyboard text (UTF-8) or the opened URL.
    std::string text;
};
