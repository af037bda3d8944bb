#pragma once

// The limit and limit-spring records of the character and configurable joints, and the rules
// that keep them in range.
struct SoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;
    static const char* TypeName() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

struct SoftJointLimitSpring
{
    float spring = 0;
    float damper = 0;
    static const char* TypeName() { return "SoftJointLimitSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

// The older layout, with the spring inside each limit; only read.
struct SoftJointLimitVelta4
{
    float limit = 0;
    float bounciness = 0;
    float spring = 0;
    float damper = 0;
    static const char* TypeName() { return "SoftJointLimit_Velta4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

namespace SoftJointLimits
{
// The float just below FLT_MAX.
inline constexpr float kLargest = 3.4028233e38f;
inline constexpr float kDegreesToRadians = 6.28318530718f / 360.0f;

// NaN becomes the low end.
float Clamp(float value, float low, float high);
void ClampBounceAndDistance(SoftJointLimit& limit);
// Both within [-177, 177]; low := the smaller, high := the larger of itself and the new low.
void ClampTwistPair(SoftJointLimit& low, SoftJointLimit& high);
// 0 stays 0 (that swing is locked), below 3 becomes 3, at most 177.
void ClampSwing(SoftJointLimit& limit);
void ClampSpring(SoftJointLimitSpring& spring);
// The kit's contact distance of an angular limit: 1e-5 for a bouncy limit, else the larger of
// 0.2 and the limit's contact distance in radians (0.2 when it has none).
float KitAngularContactDistance(float bounciness, float contactDistanceDegrees);
// A pair of old-layout limits: limits and bounciness, and the larger spring and damper.
void FromOldLayout(const SoftJointLimitVelta4& first, const SoftJointLimitVelta4& second,
                   SoftJointLimit& firstOut, SoftJointLimit& secondOut,
                   SoftJointLimitSpring& springOut);
} // namespace SoftJointLimits
