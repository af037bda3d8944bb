#include "Runtime/Animation/Kinetra/ClipTime.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
ClipTime ClipTimeFromNormalized(bool loop, bool timeIsNegative, float normalizedTime, float startTime,
                                float stopTime, float cycleOffset, float speed)
{
    ClipTime result;
    float t;
    if (loop)
    {
        float whole = 0.0f;
        const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
        // A negative time lies in the cycle before its whole part: time = cycles + t.
        result.cycles = timeIsNegative ? whole - 1.0f : whole;
        t = fraction + (timeIsNegative ? 1.0f : 0.0f);
    }
    else
    {
        t = std::clamp(normalizedTime, 0.0f, 1.0f);
    }
    if (speed < 0.0f)
        t = 1.0f - t;
    if (!std::isfinite(t))
        t = 0.0f;
    result.normalized = t;
    result.length = stopTime - startTime;
    result.time = startTime + result.length * t;
    return result;
}
} // namespace kinetra
