#include "Classes/PlayerFrameRun.h"

#include "Classes/PlayerCommandLine.h"
#include "Classes/QuitSignals.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/TimeManager.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace
{
// The engine clock of a run with a fixed frame time: frames run times the frame time.
long s_SimulatedFrames = 0;
double s_SimulatedFrameTime = 0.0;

double SimulatedClock()
{
    return double(s_SimulatedFrames) * s_SimulatedFrameTime;
}

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sleeps until the monotonic clock reads `seconds`; a signal cuts the sleep short.
void SleepUntil(double seconds)
{
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds);
    until.tv_nsec = static_cast<long>((seconds - double(until.tv_sec)) * 1e9);
    if (until.tv_nsec >= 1000000000L)
        until.tv_nsec = 999999999L;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

// Where a run stands against its frame count and time limit.
class FrameSchedule
{
public:
    explicit FrameSchedule(const PlayerCommandLine& commandLine)
        : m_FrameCount(commandLine.FrameCount()), m_TimeLimit(commandLine.TimeLimit()),
          m_FrameTime(commandLine.FrameTime()), m_Start(MonotonicSeconds()), m_NextFrame(m_Start)
    {
    }

    bool StartsFrame(long frame) const
    {
        if (m_FrameCount != PlayerCommandLine::kNoFrameLimit && frame >= m_FrameCount)
            return false;
        return m_TimeLimit <= 0.0 || ElapsedBefore(frame) < m_TimeLimit;
    }

    // With the real clock, waits for the frame's tick; false when a quit signal came first.
    bool WaitForTick()
    {
        if (m_FrameTime > 0.0)
            return QuitSignals::Received() == 0;
        const double interval = 1.0 / PlayerCommandLine::kRealClockFramesPerSecond;
        while (QuitSignals::Received() == 0)
        {
            const double now = MonotonicSeconds();
            if (now >= m_NextFrame)
            {
                // A frame that ran long starts the next one at once, without catching up.
                m_NextFrame =
                    now - m_NextFrame < interval ? m_NextFrame + interval : now + interval;
                return true;
            }
            SleepUntil(m_NextFrame);
        }
        return false;
    }

private:
    // Seconds that have passed when the frame would start: on the simulated clock, the frames
    // before it; else the real seconds since the run started.
    double ElapsedBefore(long frame) const
    {
        if (m_FrameTime > 0.0)
            return double(frame) * m_FrameTime;
        return MonotonicSeconds() - m_Start;
    }

    long m_FrameCount;
    double m_TimeLimit;
    double m_FrameTime;
    double m_Start;
    double m_NextFrame;
};
} // namespace

void UsePlayerFrameClock(const PlayerCommandLine& commandLine)
{
    s_SimulatedFrames = 0;
    s_SimulatedFrameTime = commandLine.FrameTime();
    TimeManager::SetRealTimeFunction(commandLine.FrameTime() > 0.0 ? &SimulatedClock : nullptr);
    if (TimeManager* time = GetTimeManagerInstance())
        time->ResetTime(true);
}

PlayerFrameRunResult RunPlayerFrames(const PlayerCommandLine& commandLine)
{
    PlayerFrameRunResult result;
    FrameSchedule schedule(commandLine);
    // The limits are asked again after the wait: the time limit may pass during it.
    while (schedule.StartsFrame(result.frames) && schedule.WaitForTick() &&
           schedule.StartsFrame(result.frames))
    {
        ++s_SimulatedFrames;
        ++result.frames;
        result.quitRequested = RunPlayerLoopFrame(commandLine.IsHeadless());
        // Output must not sit in a buffer when the process is ended from outside.
        std::fflush(stdout);
        if (result.quitRequested)
            break;
    }
    result.quitSignal = QuitSignals::Received();
    return result;
}
