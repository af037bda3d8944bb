#pragma once

#include "Runtime/Player/TimeManager.h"

// A time manager whose real-time clock is the test's: install Now with
// TimeManager::SetRealTimeFunction and move s_Now between frames.
class SteppedTimeManager : public TimeManager
{
public:
    SteppedTimeManager() : TimeManager(kMemDefault, kCreateObjectDefault) {}
    ~SteppedTimeManager() override = default;
    static inline double s_Now = 0;
    static double Now() { return s_Now; }
};
