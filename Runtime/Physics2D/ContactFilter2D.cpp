#include "Runtime/Physics2D/ContactFilter2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxAngle = 359.9999f;
constexpr float kFloatMax = 3.4028235e38f;

float NormalizedAngle(float angle, float nonFinite)
{
    if (!std::isfinite(angle))
        return nonFinite;
    if (angle < 0)
        return 0;
    return std::min(angle, kMaxAngle);
}
} // namespace

void ContactFilter2D::Normalize()
{
    if (std::isinf(depthMin))
        depthMin = -kFloatMax;
    if (std::isinf(depthMax))
        depthMax = kFloatMax;
    if (depthMin > depthMax)
        std::swap(depthMin, depthMax);
    normalAngleMin = NormalizedAngle(normalAngleMin, 0);
    normalAngleMax = NormalizedAngle(normalAngleMax, kMaxAngle);
    if (normalAngleMin > normalAngleMax)
        std::swap(normalAngleMin, normalAngleMax);
}
