#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The engine's key codes: 0 to 569, each with a name (unnamed codes have the empty name).
inline constexpr std::int32_t kKeyCodeCount = 570;
inline constexpr std::int32_t kFirstMouseButtonKey = 323;

// The code of a key name; 0 for the empty name and for names outside the table.
std::int32_t StringToKey(const char* name);
// The name of a code; the empty name for codes outside 0 to 569.
basic_string KeyToString(std::int32_t code);
// "joystick %d button %d", or "joystick button %d" for joystick 0 (any joystick).
basic_string JoystickButtonName(std::int32_t joystick, std::int32_t button);
std::int32_t JoystickButtonKey(std::int32_t joystick, std::int32_t button);

// The name-to-code map is built once at class initialisation (and on first use before it).
void CreateKeyNameMap();
void DestroyKeyNameMap();
