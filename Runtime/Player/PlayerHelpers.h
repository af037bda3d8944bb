#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Small player-level answers that scripts, analytics and the app shell ask for.

// The runtime platform number of this player.
std::int32_t RuntimePlatformId();
basic_string GetPlatformName();
// 0: no desktop operating-system family.
std::int32_t GetOperatingSystemFamily();
// The player never runs in the background on this platform; the setting is ignored.
void SetRunInBackground(bool runInBackground);

// True when the player settings are loaded and ask to run in the background.
bool IsRunInBackgroundSet();

// Sleeps 10 ms (the scene loader while it waits).
void SleepBriefly();

// Stores the frame rate the scripts asked for (-1: none) in the frame state and tells the app
// shell, whose display link derives its rate from it.
void SetTargetFrameRate(std::int32_t framesPerSecond);

// The app shell's handler of a changed target frame rate; installed by the shell at start-up.
using FramerateChangedHandler = void (*)(std::int32_t framesPerSecond);
void SetShellFramerateChangedHandler(FramerateChangedHandler handler);

// The capability answers of this player that the analytics device mask reports as its bits 1,
// 2 and 7: the device has an accelerometer, supports location and can vibrate.
bool PlayerSupportsAccelerometer();
bool PlayerSupportsLocationService();
bool PlayerSupportsVibration();
