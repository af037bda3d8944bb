#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Touch.h"

#include <cstdint>

namespace VeltaEngine
{
struct Vector3;

// Key codes 1 to 569; the mouse buttons are 323 (Mouse0) to 329.
enum class KeyCode : std::int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha9 = 57,
    A = 97,
    D = 100,
    S = 115,
    W = 119,
    Z = 122,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse6 = 329,
};
QUENIX_ENUM(KeyCode);

enum class IMECompositionMode : std::int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};
QUENIX_ENUM(IMECompositionMode);

// Keys, mouse, axes, touches and text input of the current frame.
class Input : public Quenix::Object
{
    QUENIX_CLASS(Input, Quenix::Object);

public:
    // Codes outside 0 to 569 raise ArgumentException; 0 answers false.
    static bool GetKeyInt(std::int32_t key);
    static bool GetKeyUpInt(std::int32_t key);
    static bool GetKeyDownInt(std::int32_t key);
    static bool GetKeyByCode(KeyCode key) { return GetKeyInt(static_cast<std::int32_t>(key)); }
    static bool GetKeyDownByCode(KeyCode key) { return GetKeyDownInt(static_cast<std::int32_t>(key)); }
    static bool GetKeyUpByCode(KeyCode key) { return GetKeyUpInt(static_cast<std::int32_t>(key)); }
    static float GetAxis(const Quenix::String& axisName);
    static float GetAxisRaw(const Quenix::String& axisName);
    static bool GetButtonDown(const Quenix::String& buttonName);
    // Buttons 0 to 6; others raise ArgumentException.
    static bool GetMouseButton(std::int32_t button);
    static bool GetMouseButtonDown(std::int32_t button);
    static bool GetMouseButtonUp(std::int32_t button);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static bool get_anyKeyDown();
    static Quenix::String get_inputString();
    // An index outside 0 to touchCount - 1 raises ArgumentException.
    static Touch GetTouch(std::int32_t index);
    static std::int32_t get_touchCount();
    static bool get_touchSupported();
    static IMECompositionMode get_imeCompositionMode();
    static void set_imeCompositionMode(IMECompositionMode value);
    static Quenix::String get_compositionString();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(const Vector2& value);
};

// The device's vibration.
class Handheld : public Quenix::Object
{
    QUENIX_CLASS(Handheld, Quenix::Object);

public:
    static void Vibrate();
};
} // namespace VeltaEngine
