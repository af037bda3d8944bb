#pragma once

struct VeltaFrameStats;

// The GL ES device's side of the contexts that the shell made: it takes the context of the
// rendering-API choice, lets the shell set the main display up and makes the main display's
// context current. Contexts are opaque here. Main thread (the render thread when threaded).

// False when the shell has no context (no GL ES API was chosen).
bool GlesInitContext();
bool GlesIsDeviceUsable();
// Never needs a reset here.
bool GlesTryRecover(bool* needsReset);
void GlesAcquireMainContext();
void GlesReleaseContext();
void* GlesCurrentContext();
void* GlesCreatedContext();
// The end of a rendered frame: the frame's statistics go to the shell's present.
void GlesPresent();

// The statistics record handed to the shell's present; the shell passes it through unread.
struct VeltaFrameStats
{
    unsigned long long counters[9] = {};
    int values[2] = {};
    unsigned long long bytes = 0;
    int more[3] = {};
    unsigned long long moreBytes = 0;
    int rest[8] = {};
};
