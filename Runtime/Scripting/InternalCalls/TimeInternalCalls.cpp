#include "Runtime/Scripting/InternalCalls/TimeInternalCalls.h"

#include "Runtime/Player/TimeManager.h"

namespace
{
template <class Result>
Result Read(Result (TimeManager::*getter)() const)
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? (time->*getter)() : Result();
}
} // namespace

float Time_get_time()
{
    return Read(&TimeManager::GetCurTime);
}

float Time_get_timeSinceLevelLoad()
{
    return Read(&TimeManager::GetTimeSinceLevelLoad);
}

float Time_get_deltaTime()
{
    return Read(&TimeManager::GetDeltaTime);
}

float Time_get_unscaledTime()
{
    return Read(&TimeManager::GetUnscaledTime);
}

float Time_get_unscaledDeltaTime()
{
    return Read(&TimeManager::GetUnscaledDeltaTime);
}

float Time_get_fixedDeltaTime()
{
    return Read(&TimeManager::GetFixedDeltaTime);
}

float Time_get_timeScale()
{
    return Read(&TimeManager::GetTimeScale);
}

void Time_set_timeScale(float scale)
{
    if (TimeManager* time = GetTimeManagerInstance())
        time->SetTimeScale(scale);
}

std::int32_t Time_get_frameCount()
{
    return Read(&TimeManager::GetFrameCount);
}

float Time_get_realtimeSinceStartup()
{
    return Read(&TimeManager::GetRealtimeSinceStartup);
}
