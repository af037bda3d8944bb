#pragma once

#include <chrono>
#include <thread>

// Runs one frame of every peer a test drives (`frame`), then asks `done`, pausing a millisecond
// between frames, until done answers true or five seconds have passed. True when done.
template <typename Frame, typename Done>
bool RunFramesUntil(Frame frame, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        frame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Runs frames for the given time, for what must not happen meanwhile.
template <typename Frame>
void RunFramesFor(Frame frame, std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    RunFramesUntil(frame, [&] { return std::chrono::steady_clock::now() >= end; });
}
