#include "Runtime/Animation/Kinetra/MotionFrame.h"

#include "Runtime/Animation/Kinetra/HumanPose.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
constexpr float kPi = 3.14159265358979f;

struct Groups
{
    bool root = false;
    bool target = false;
    bool leftFoot = false;
    bool rightFoot = false;
    bool motionXZ = false;
};

Groups SelectGroups(bool hasRootMotion, bool isHuman, const HumanPoseMask& mask)
{
    Groups groups;
    if (!isHuman)
    {
        groups.root = hasRootMotion;
        return groups;
    }
    groups.root = hasRootMotion || mask.Test(kMaskRootBit);
    groups.target = mask.Test(kMaskRootBit);
    groups.leftFoot = MaskHasLeftFootGoal(mask);
    groups.rightFoot = MaskHasRightFootGoal(mask);
    groups.motionXZ = true;
    return groups;
}

// Calls f on every xform of the selected groups.
template <class Frame, class F>
void ForEachXform(Frame& frame, const Groups& groups, F&& f)
{
    if (groups.root)
    {
        f(frame.m_RootInMotionX);
        f(frame.m_MotionX);
        f(frame.m_MotionStartX);
        f(frame.m_MotionStopX);
    }
    if (groups.target)
        f(frame.m_TargetX);
    if (groups.leftFoot)
        f(frame.m_LeftFootDeltaX);
    if (groups.rightFoot)
        f(frame.m_RightFootDeltaX);
}

// The same for pairs of frames, field by field.
template <class F>
void ForEachXformPair(MotionFrame& dst, const MotionFrame& src, const Groups& groups, F&& f)
{
    if (groups.root)
    {
        f(dst.m_RootInMotionX, src.m_RootInMotionX);
        f(dst.m_MotionX, src.m_MotionX);
        f(dst.m_MotionStartX, src.m_MotionStartX);
        f(dst.m_MotionStopX, src.m_MotionStopX);
    }
    if (groups.target)
        f(dst.m_TargetX, src.m_TargetX);
    if (groups.leftFoot)
        f(dst.m_LeftFootDeltaX, src.m_LeftFootDeltaX);
    if (groups.rightFoot)
        f(dst.m_RightFootDeltaX, src.m_RightFootDeltaX);
}

float4 Aligned(const float4& q, const float4& reference)
{
    return Dot4(q, reference) < 0.0f ? -1.0f * q : q;
}

float Lerp(float a, float b, float w)
{
    return a + w * (b - a);
}

void MaxFootSpeeds(MotionFrame& dst, const MotionFrame& src, const Groups& groups)
{
    if (groups.leftFoot)
    {
        dst.m_LeftFootSpeedT = std::max(dst.m_LeftFootSpeedT, src.m_LeftFootSpeedT);
        dst.m_LeftFootSpeedQ = std::max(dst.m_LeftFootSpeedQ, src.m_LeftFootSpeedQ);
    }
    if (groups.rightFoot)
    {
        dst.m_RightFootSpeedT = std::max(dst.m_RightFootSpeedT, src.m_RightFootSpeedT);
        dst.m_RightFootSpeedQ = std::max(dst.m_RightFootSpeedQ, src.m_RightFootSpeedQ);
    }
}

float RoundToNearest(float x)
{
    const float shift = std::copysign(8388608.0f, x);
    return (x + shift) - shift;
}

// The sine of turns x (quarter-turn shifted for the sine itself).
float SinOfTurns(float x)
{
    const float u = 0.25f - std::fabs(x - RoundToNearest(x));
    const float u2 = u * u;
    return u * (6.283185f + u2 * (-41.34166f + u2 * (81.60182f + u2 * (-76.56862f + u2 * 39.657032f))));
}
} // namespace

float KinetraSin(float angle)
{
    return SinOfTurns(angle / (2.0f * kPi) - 0.25f);
}

float KinetraCos(float angle)
{
    return SinOfTurns(angle / (2.0f * kPi));
}

float KinetraAtan(float s)
{
    if (std::fabs(s) > 1.0f)
        return std::copysign(kPi / 2.0f - KinetraAtan(1.0f / std::fabs(s)), s);
    const float s2 = s * s;
    return s * (0.99999946f + s2 * (-0.3332646f + s2 * (0.19881524f + s2 * (-0.13487266f +
                s2 * (0.08387136f + s2 * (-0.037013143f + s2 * 0.007862508f))))));
}

void InitMotionFrame(MotionFrame& frame)
{
    frame = MotionFrame();
}

void InitMotionFrameForSum(MotionFrame& frame)
{
    const float deltaTime = frame.m_DeltaTime;
    InitMotionFrame(frame);
    frame.m_DeltaTime = deltaTime;
    Groups all{true, true, true, true, true};
    ForEachXform(frame, all, [](xform& x) { x.q = {0.0f, 0.0f, 0.0f, 0.0f}; });
}

void CopyMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask)
{
    const Groups groups = SelectGroups(hasRootMotion, isHuman, mask);
    if (groups.root)
    {
        dst.m_Velocity = src.m_Velocity;
        dst.m_AngularVelocity = src.m_AngularVelocity;
        dst.m_GravityWeight = src.m_GravityWeight;
    }
    ForEachXformPair(dst, src, groups, [](xform& d, const xform& s) { d = s; });
    if (groups.leftFoot)
        dst.m_LeftFootSpeedT = src.m_LeftFootSpeedT, dst.m_LeftFootSpeedQ = src.m_LeftFootSpeedQ;
    if (groups.rightFoot)
        dst.m_RightFootSpeedT = src.m_RightFootSpeedT, dst.m_RightFootSpeedQ = src.m_RightFootSpeedQ;
    if (groups.motionXZ)
        dst.m_MotionXZWeight = src.m_MotionXZWeight;
}

void AddWeightedMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion,
                            bool isHuman, const HumanPoseMask& mask, float w)
{
    const Groups groups = SelectGroups(hasRootMotion, isHuman, mask);
    if (groups.root)
    {
        dst.m_Velocity = dst.m_Velocity + w * src.m_Velocity;
        dst.m_AngularVelocity = dst.m_AngularVelocity + w * src.m_AngularVelocity;
        dst.m_GravityWeight += w * src.m_GravityWeight;
    }
    ForEachXformPair(dst, src, groups, [w](xform& d, const xform& s) {
        d.t = d.t + w * s.t;
        d.q = d.q + w * Aligned(s.q, d.q);
    });
    MaxFootSpeeds(dst, src, groups);
    if (groups.motionXZ)
        dst.m_MotionXZWeight += w * src.m_MotionXZWeight;
}

void NormalizeMotionFrame(MotionFrame& frame, bool hasRootMotion, bool isHuman,
                          const HumanPoseMask& mask, float weightSum)
{
    const Groups groups = SelectGroups(hasRootMotion, isHuman, mask);
    if (groups.root && weightSum > 0.0f)
        frame.m_GravityWeight /= weightSum;
    const float r = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    ForEachXform(frame, groups, [r](xform& x) { x.q = QuatNormalize(x.q + float4{0.0f, 0.0f, 0.0f, r}); });
    if (isHuman && weightSum > 0.0f)
        frame.m_MotionXZWeight /= weightSum;
}

void LerpMotionFrame(MotionFrame& dst, const MotionFrame& src, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask, float w)
{
    if (w >= 1.0f)
    {
        CopyMotionFrame(dst, src, hasRootMotion, isHuman, mask);
        return;
    }
    const Groups groups = SelectGroups(hasRootMotion, isHuman, mask);
    if (groups.root)
    {
        dst.m_Velocity = dst.m_Velocity + w * (src.m_Velocity - dst.m_Velocity);
        dst.m_AngularVelocity = dst.m_AngularVelocity + w * (src.m_AngularVelocity - dst.m_AngularVelocity);
        dst.m_GravityWeight = Lerp(dst.m_GravityWeight, src.m_GravityWeight, w);
    }
    ForEachXformPair(dst, src, groups, [w](xform& d, const xform& s) {
        d.t = d.t + w * (s.t - d.t);
        d.s = d.s + w * (s.s - d.s);
        d.q = QuatNormalize(d.q + w * (Aligned(s.q, d.q) - d.q));
    });
    MaxFootSpeeds(dst, src, groups);
    if (groups.motionXZ)
        dst.m_MotionXZWeight = Lerp(dst.m_MotionXZWeight, src.m_MotionXZWeight, w);
}

float4 MotionFrameDisplacement(const MotionFrame& frame)
{
    return frame.m_DeltaTime * frame.m_Velocity;
}

float4 MotionFrameRotation(const MotionFrame& frame)
{
    const float4 omega = frame.m_DeltaTime * frame.m_AngularVelocity;
    const float angle = std::sqrt(omega.x * omega.x + omega.y * omega.y + omega.z * omega.z);
    if (angle == 0.0f)
        return kQuaternionIdentity;
    const float s = KinetraSin(angle / 2.0f) / angle;
    return {omega.x * s, omega.y * s, omega.z * s, KinetraCos(angle / 2.0f)};
}

xform MotionFrameDeltaX(const MotionFrame& frame)
{
    xform delta;
    delta.t = MotionFrameDisplacement(frame);
    delta.t.w = 0.0f;
    delta.q = MotionFrameRotation(frame);
    return delta;
}

void SetMotionFrameVelocities(MotionFrame& frame, const xform& delta)
{
    frame.m_Velocity = frame.m_DeltaTime == 0.0f ? float4{} : (1.0f / frame.m_DeltaTime) * delta.t;
    frame.m_Velocity.w = 0.0f;
    SetAngularVelocityFromRotation(frame, delta.q);
}

void SetAngularVelocityFromRotation(MotionFrame& frame, const float4& rotation)
{
    const float4 q = QuatNormalize(rotation);
    const float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (r == 0.0f || frame.m_DeltaTime == 0.0f)
    {
        frame.m_AngularVelocity = {};
        return;
    }
    const float half = KinetraAtan(r / std::sqrt(std::max(1.0f - r * r, 0.0f)));
    const float scale = 2.0f * half / r / frame.m_DeltaTime;
    frame.m_AngularVelocity = {q.x * scale, q.y * scale, q.z * scale, 0.0f};
}
} // namespace kinetra
