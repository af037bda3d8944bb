#include "Runtime/Core/Math/Curves/MakeKeyAtTime.h"

#include "Runtime/Core/Math/Curves/CurveValueComponents.h"

#include <limits>

using namespace CurveValue;

template <typename T>
KeyframeTpl<T> MakeKeyAtTime(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time)
{
    const float dx = right.time - left.time;
    const float u = (time - left.time) / dx;
    if (u < -1e-5f)
        return KeyframeTpl<T>{time, left.value, Zero<T>(), Zero<T>()};
    if (u > 1.00001f)
        return KeyframeTpl<T>{time, right.value, Zero<T>(), Zero<T>()};

    // Segments this short get a fixed, nearly vertical slope instead of a division by ~0.
    constexpr float kMinSegmentLength = 1.7453293e-7f;
    constexpr float kVerticalSlope = 5729578.0f;

    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = 3.0f * u2 - 2.0f * u3;
    const float h11 = u3 - u2;
    const float d00 = 6.0f * u2 - 6.0f * u;
    const float d10 = 3.0f * u2 - 4.0f * u + 1.0f;
    const float d01 = 6.0f * u - 6.0f * u2;
    const float d11 = 3.0f * u2 - 2.0f * u;

    // The value follows the member's stepped rule; the slope is infinite only where the
    // component's own slope is.
    bool steppedValue[4];
    bool infiniteSlope[4];
    FindSteppedComponents(left, right, steppedValue);
    FindInfiniteSlopes(left, right, infiniteSlope);

    T value;
    T slope;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float lv = Component(left.value, c);
        const float rv = Component(right.value, c);
        const float m1 = Component(left.outSlope, c);
        const float m2 = Component(right.inSlope, c);
        Component(value, c) =
            steppedValue[c] ? lv : h00 * lv + h10 * (m1 * dx) + h01 * rv + h11 * (m2 * dx);
        if (infiniteSlope[c])
            Component(slope, c) = std::numeric_limits<float>::infinity();
        else if (dx <= kMinSegmentLength)
            Component(slope, c) = kVerticalSlope;
        else
            Component(slope, c) = (d00 * lv + d10 * dx * m1 + d01 * rv + d11 * dx * m2) / dx;
    }
    return KeyframeTpl<T>{time, value, slope, slope};
}

template Keyframe MakeKeyAtTime(const Keyframe&, const Keyframe&, float);
template KeyframeVec3 MakeKeyAtTime(const KeyframeVec3&, const KeyframeVec3&, float);
template KeyframeQuat MakeKeyAtTime(const KeyframeQuat&, const KeyframeQuat&, float);
