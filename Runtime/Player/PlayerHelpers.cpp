#include "Runtime/Player/PlayerHelpers.h"

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
constexpr std::int32_t kRuntimePlatformIPhonePlayer = 8;

FramerateChangedHandler s_FramerateChangedHandler = nullptr;
} // namespace

std::int32_t RuntimePlatformId()
{
    return kRuntimePlatformIPhonePlayer;
}

basic_string GetPlatformName()
{
    return basic_string("vEruvaRerovu");
}

std::int32_t GetOperatingSystemFamily()
{
    return 0;
}

void SetRunInBackground(bool runInBackground)
{
    (void)runInBackground;
}

bool IsRunInBackgroundSet()
{
    return PlayerSettingsExists() && GetPlayerSettingsInstance()->runInBackground;
}

void SleepBriefly()
{
    ThreadSleepSeconds(0.01);
}

void SetTargetFrameRate(std::int32_t framesPerSecond)
{
    PlayerFrameState& state = GetPlayerFrameState();
    state.targetFrameRate = framesPerSecond;
    if (s_FramerateChangedHandler != nullptr)
        s_FramerateChangedHandler(state.targetFrameRate);
}

void SetShellFramerateChangedHandler(FramerateChangedHandler handler)
{
    s_FramerateChangedHandler = handler;
}

bool PlayerSupportsAccelerometer()
{
    return true;
}

bool PlayerSupportsLocationService()
{
    return true;
}

bool PlayerSupportsVibration()
{
    return true;
}
