#pragma once

class PlayerCommandLine;

// How a run of frames ended.
struct PlayerFrameRunResult
{
    long frames = 0;
    // A script or the platform asked the player to quit or stop during a frame.
    bool quitRequested = false;
    // SIGINT or SIGTERM ended the frames; 0 when neither did.
    int quitSignal = 0;
};

// Runs frames of the player loop until the frame count or the time limit of the command line
// ends them, a quit is requested, or a quit signal arrives. With a simulated frame time the
// engine's clock advances by exactly that time per frame, frames run as fast as they can and
// the time limit counts frames times the frame time; with the real clock, frames start at most
// 60 times a second, like the display link, so that game time follows the real clock, and the
// limit counts real seconds. Standard output is flushed after every frame.
PlayerFrameRunResult RunPlayerFrames(const PlayerCommandLine& commandLine);

// Makes the engine's clock the simulated one for runs with a fixed frame time (and the real
// clock again for runs without). Call before the first scene loads so that the clocks start
// from the same origin.
void UsePlayerFrameClock(const PlayerCommandLine& commandLine);
