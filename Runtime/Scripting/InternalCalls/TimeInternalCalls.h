#pragma once

#include <cstdint>

// The native side of the script class VeltaEngine.Time, read from the time manager; zeros
// before the managers are loaded. Main thread only.

float Time_get_time();
float Time_get_timeSinceLevelLoad();
float Time_get_deltaTime();
float Time_get_unscaledTime();
float Time_get_unscaledDeltaTime();
float Time_get_fixedDeltaTime();
float Time_get_timeScale();
// Values outside 0 to 100 (NaN too) are refused with an error and the scale is kept.
void Time_set_timeScale(float scale);
std::int32_t Time_get_frameCount();
float Time_get_realtimeSinceStartup();
