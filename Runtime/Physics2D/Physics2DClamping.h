#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <algorithm>
#include <cmath>

// The repairs of loaded values: clamped into range, a non-finite value replaced.
inline float ClampFinite(float value, float low, float high, float nonFinite)
{
    if (!std::isfinite(value))
        return nonFinite;
    return std::clamp(value, low, high);
}

inline bool IsFinite2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Both components replaced when either is not finite.
inline Vector2f FiniteOr(const Vector2f& v, const Vector2f& fallback)
{
    return IsFinite2D(v) ? v : fallback;
}

inline constexpr float kPhysics2DMagnitudeLimit = 1000000;
inline constexpr float kPhysics2DMinimumSize = 0.0001f;
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29578f;
