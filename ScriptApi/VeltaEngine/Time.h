#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// The player's clocks, in seconds.
class Time : public Quenix::Object
{
    QUENIX_CLASS(Time, Quenix::Object);

public:
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    static void set_timeScale(float value);
    static std::int32_t get_frameCount();
    // Read afresh on every call.
    static float get_realtimeSinceStartup();
};
} // namespace VeltaEngine
