#include "Runtime/Physics3D/SoftJointLimit.h"

#include <algorithm>
#include <cmath>

namespace SoftJointLimits
{
float Clamp(float value, float low, float high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

void ClampBounceAndDistance(SoftJointLimit& limit)
{
    limit.bounciness = Clamp(limit.bounciness, 0, 1);
    limit.contactDistance = Clamp(limit.contactDistance, 0, kLargest);
}

void ClampTwistPair(SoftJointLimit& low, SoftJointLimit& high)
{
    const float a = Clamp(low.limit, -177, 177);
    const float b = Clamp(high.limit, -177, 177);
    low.limit = std::min(a, b);
    high.limit = std::max(b, low.limit);
    ClampBounceAndDistance(low);
    ClampBounceAndDistance(high);
}

void ClampSwing(SoftJointLimit& limit)
{
    if (limit.limit != 0)
        limit.limit = std::isnan(limit.limit) || limit.limit < 3 ? 3 : std::min(limit.limit, 177.0f);
    ClampBounceAndDistance(limit);
}

void ClampSpring(SoftJointLimitSpring& spring)
{
    spring.spring = Clamp(spring.spring, 0, kLargest);
    spring.damper = Clamp(spring.damper, 0, kLargest);
}

float KitAngularContactDistance(float bounciness, float contactDistanceDegrees)
{
    if (bounciness > 0)
        return 1e-5f;
    if (!(contactDistanceDegrees > 0))
        return 0.2f;
    return std::max(0.2f, contactDistanceDegrees * kDegreesToRadians);
}

void FromOldLayout(const SoftJointLimitVelta4& first, const SoftJointLimitVelta4& second,
                   SoftJointLimit& firstOut, SoftJointLimit& secondOut,
                   SoftJointLimitSpring& springOut)
{
    firstOut = {first.limit, first.bounciness, 0};
    secondOut = {second.limit, second.bounciness, 0};
    springOut.spring = std::max(first.spring, second.spring);
    springOut.damper = std::max(first.damper, second.damper);
}
} // namespace SoftJointLimits
