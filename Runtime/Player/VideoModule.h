#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstddef>
#include <string>

// The video module: movies that it plays for script video players (VeltaEngine.Video.
// VideoPlayer objects), by a clock the caller gives. Each event reaches script code through the
// player's static invoker of the same event, found by name; an exception a subscriber raises is
// captured and logged there. Main thread only.

// Prepares the movie for the player (prepare-completed or error-received) and, when prepared,
// starts it at `now` (started). A player that already plays a movie gives it up first.
void StartVideoPlayback(ScriptingObject* player, const std::string& path, bool looping, double now);
// Frame-ready for each frame whose time has come, loop-point-reached at the end; a finished or
// failed playback is dropped.
void UpdateVideoPlaybacks(double now);
void StopVideoPlayback(ScriptingObject* player);
std::size_t ActiveVideoPlaybackCount();
