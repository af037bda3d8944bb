#pragma once

#include <time.h>

// Seconds since the device booted, from the clock that keeps counting while the process is
// suspended and that changes of the device clock leave alone.
inline double GetUptimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 0.000000001;
}

// Seconds since the first call, which stores the start and returns exactly 0. Inline so that
// every engine library shares the one start instant without linking this folder's library.
inline double GetTimeSinceStartup()
{
    const double now = GetUptimeSeconds();
    static const double startupInstant = now;
    return now - startupInstant;
}
