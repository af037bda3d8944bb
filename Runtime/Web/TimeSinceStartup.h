#pragma once

#include <time.h>

// Seconds since the first call of GetTimeSinceStartup (which returns 0), read from the
// clock that counts since the system booted, so that it keeps running while the process is
// suspended. Inline so that every engine library shares the one start instant without
// linking this folder's library.
inline double SecondsSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double GetTimeSinceStartup()
{
    static const double startupInstant = SecondsSinceBoot();
    return SecondsSinceBoot() - startupInstant;
}
