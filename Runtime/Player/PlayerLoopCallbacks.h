#pragma once

// Writes the player core's own slot bodies (time, input, behaviours, messages, rendering,
// housekeeping) into their entries of the player-loop table. Called once, as the last step of
// engine initialisation without graphics, after the modules have filled their own entries;
// default and module entries never overlap.
void InstallDefaultPlayerLoopCallbacks();

// The number of entries that InstallDefaultPlayerLoopCallbacks writes.
inline constexpr int kDefaultPlayerLoopCallbackCount = 48;
