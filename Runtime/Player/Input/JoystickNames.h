#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

// Gives every joystick a stable index from its name: the game controllers that the platform
// reports come first, names that the engine's own controller sources add follow. Main thread
// only.
class JoystickNames
{
public:
    using ClockFunction = double (*)();
    using PlatformNamesFunction = void (*)(dynamic_array<basic_string>& names);

    // The clock and the platform's name list; the defaults are the engine's real time since
    // start-up and the touch layer's controller names.
    JoystickNames();
    JoystickNames(ClockFunction clock, PlatformNamesFunction platformNames);

    // The index of the name among the added names, offset by the platform list's length;
    // with `add`, an unknown name is appended (connected). -1 for a null name, or for an
    // unknown name without `add`. Refreshes the platform list at most once a second.
    std::int32_t GetIndex(const char* name, bool add);
    std::int32_t AddName(const char* name) { return GetIndex(name, true); }
    std::int32_t FindName(const char* name) { return GetIndex(name, false); }

    // Sets the connected flag of every added entry of that name.
    void SetConnected(const char* name, bool connected);
    // The flag of the added entry at `position`; false when there is none.
    bool IsConnected(std::int32_t position) const;

private:
    struct AddedName
    {
        basic_string name;
        bool connected;
    };

    void RefreshPlatformNames();

    ClockFunction m_Clock;
    PlatformNamesFunction m_PlatformNamesFunction;
    double m_LastRefreshTime = -2.0;
    dynamic_array<basic_string> m_PlatformNames;
    dynamic_array<AddedName> m_AddedNames;
};

// The process-wide registry: created by the engine's start-up, destroyed at its shutdown.
JoystickNames* GetJoystickNamesRegistry();

// The names of the connected game controllers as the shell's controller layer reports them
// (none without a shell).
void GetJoystickNames(dynamic_array<basic_string>& names);
