#include "Classes/PlayerFrameRun.h"

#include "Classes/PlayerCommandLine.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// The engine clock of a run with a fixed frame time: frames run times the frame time.
long s_SimulatedFrames = 0;
double s_SimulatedFrameTime = 0.0;

double SimulatedClock()
{
    return double(s_SimulatedFrames) * s_SimulatedFrameTime;
}
} // namespace

void UsePlayerFrameClock(const PlayerCommandLine& commandLine)
{
    s_SimulatedFrames = 0;
    s_SimulatedFrameTime = commandLine.FrameTime();
    TimeManager::SetRealTimeFunction(commandLine.FrameTime() > 0.0 ? &SimulatedClock : nullptr);
    if (TimeManager* time = GetTimeManagerInstance())
        time->ResetTime(true);
}

void AdvancePlayerFrameClock()
{
    ++s_SimulatedFrames;
}
