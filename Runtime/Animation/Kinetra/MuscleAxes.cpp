#include "Runtime/Animation/Kinetra/MuscleAxes.h"

#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfAngleLimit = 1.5707954f;

float3 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length3(const float4& a)
{
    return std::sqrt(Dot3(a, a));
}

float3 Minus3(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

bool Finite4(const float4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Normalised, or the fallback when the quaternion has no length or is not finite.
KINETRA_INLINE float4 SafeNormalize(const float4& q, const float4& fallback)
{
    const float length = std::sqrt(Dot4(q, q));
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return (1.0f / length) * q;
}

float4 HalfTangent(const float4& q)
{
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return {q.x / w, q.y / w, q.z / w, 0.0f};
}

const Axes* BoneAxes(const Skeleton& skeleton, int bone)
{
    if (bone < 0 || static_cast<std::uint32_t>(bone) >= skeleton.m_Count)
        return nullptr;
    const std::int32_t axes = skeleton.m_Node[static_cast<std::uint32_t>(bone)].m_AxesId;
    if (axes < 0 || static_cast<std::uint32_t>(axes) >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[static_cast<std::uint32_t>(axes)];
}

bool ValidBone(const SkeletonPose& pose, int bone)
{
    return bone >= 0 && static_cast<std::uint32_t>(bone) < pose.m_Count;
}

float Lane(const float4& v, int lane)
{
    return lane == 0 ? v.x : (lane == 1 ? v.y : v.z);
}

float AngleToMuscle(float angle, float min, float max)
{
    if (angle >= 0.0f)
        return max > 0.0f ? angle / max : (max < 0.0f ? angle : 0.0f);
    return min < 0.0f ? -angle / min : (min > 0.0f ? angle : 0.0f);
}

float MuscleToAngle(float muscle, float min, float max)
{
    if (muscle < 0.0f)
        return min < 0.0f ? -muscle * min : (min > 0.0f ? muscle : 0.0f);
    return max > 0.0f ? muscle * max : (max < 0.0f ? muscle : 0.0f);
}

float4 EulerFromQuaternion(const float4& u)
{
    const float x = u.x, y = u.y, z = u.z, w = u.w;
    const float s = 2.0f * (x * z - y * w);
    if (s * s < 0.99999595f)
        return {std::atan2(2.0f * (y * z + x * w), w * w - x * x - y * y + z * z), std::asin(-s),
                std::atan2(2.0f * (x * y + z * w), w * w + x * x - y * y - z * z), 0.0f};
    return {std::atan2(2.0f * x * w, w * w - x * x), std::asin(-std::clamp(s, -1.0f, 1.0f)), 0.0f, 0.0f};
}

// q(n, phi) for a unit axis.
float4 AxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

// The shortest rotation taking from onto to; null rotation when either has no length.
bool RotationBetween(const float4& from, const float4& to, float4& rotation)
{
    const float3 axis = Cross(from, to);
    const float4 q{axis.x, axis.y, axis.z, Dot3(from, to) + Length3(from) * Length3(to)};
    const float length = std::sqrt(Dot4(q, q));
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    rotation = (1.0f / length) * q;
    return true;
}

float4 BlendRotation(const float4& from, const float4& to, float t)
{
    const float4 signedTo = HemisphereSign(to, from) * to;
    return SafeNormalize(from + t * (signedTo - from), from);
}
} // namespace

float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int bone)
{
    if (!ValidBone(local, bone))
        return {};
    const float4 q = local.m_X[static_cast<std::uint32_t>(bone)].q;
    const Axes* axes = BoneAxes(skeleton, bone);
    if (axes == nullptr)
        return HalfTangent(q);
    const float4 u = SafeNormalize(QuatMul(QuatMul(QuatConj(axes->m_PreQ), q), axes->m_PostQ), kQuaternionIdentity);
    float4 angles;
    if (axes->m_Type <= 2)
    {
        const float4 t = HalfTangent(u);
        float4 tangents = t;
        const float d = 1.0f + t.x * t.x;
        if (axes->m_Type == 1)
            tangents = {t.x, (t.y - t.x * t.z) / d, (t.z + t.x * t.y) / d, 0.0f};
        else if (axes->m_Type == 2)
            tangents = {t.x, (t.y + t.x * t.z) / d, (t.z - t.x * t.y) / d, 0.0f};
        const float4& sign = axes->m_Sgn;
        angles = {2.0f * std::atan(sign.x < 0.0f ? -tangents.x : tangents.x),
                  2.0f * std::atan(sign.y < 0.0f ? -tangents.y : tangents.y),
                  2.0f * std::atan(sign.z < 0.0f ? -tangents.z : tangents.z), 0.0f};
    }
    else
    {
        angles = EulerFromQuaternion(u);
    }
    const Limit& limit = axes->m_Limit;
    return {AngleToMuscle(angles.x, limit.m_Min.x, limit.m_Max.x), AngleToMuscle(angles.y, limit.m_Min.y, limit.m_Max.y),
            AngleToMuscle(angles.z, limit.m_Min.z, limit.m_Max.z), 0.0f};
}

void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& muscles, int bone)
{
    if (!ValidBone(local, bone))
        return;
    if (!std::isfinite(muscles.x) || !std::isfinite(muscles.y) || !std::isfinite(muscles.z))
        return;
    float4& rotation = local.m_X[static_cast<std::uint32_t>(bone)].q;
    const Axes* axes = BoneAxes(skeleton, bone);
    if (axes == nullptr)
    {
        rotation = SafeNormalize({muscles.x, muscles.y, muscles.z, 1.0f}, rotation);
        return;
    }
    float4 inAxes;
    if (axes->m_Type <= 2)
    {
        float tangent[3];
        for (int lane = 0; lane < 3; ++lane)
        {
            // A lane without muscle has no angle (most finger lanes, bones of fewer muscles).
            if (Lane(muscles, lane) == 0.0f)
            {
                tangent[lane] = Lane(axes->m_Sgn, lane) < 0.0f ? -0.0f : 0.0f;
                continue;
            }
            const float angle = MuscleToAngle(Lane(muscles, lane), Lane(axes->m_Limit.m_Min, lane),
                                              Lane(axes->m_Limit.m_Max, lane));
            // Angles within a half turn (all that limits give) need no wrapping.
            float wrapped = angle;
            if (!(std::fabs(angle) < kPi))
            {
                wrapped = std::fmod(std::fabs(angle) + kPi, 2.0f * kPi) - kPi;
                if (angle < 0.0f)
                    wrapped = -wrapped;
            }
            const float half = std::clamp(0.5f * wrapped, -kHalfAngleLimit, kHalfAngleLimit);
            const float t = std::tan(half);
            tangent[lane] = Lane(axes->m_Sgn, lane) < 0.0f ? -t : t;
        }
        float4 triple{tangent[0], tangent[1], tangent[2], 1.0f};
        if (axes->m_Type == 1)
            triple = {tangent[0], tangent[1] + tangent[0] * tangent[2], tangent[2] - tangent[0] * tangent[1], 1.0f};
        else if (axes->m_Type == 2)
            triple = {tangent[0], tangent[1] - tangent[0] * tangent[2], tangent[2] + tangent[0] * tangent[1], 1.0f};
        inAxes = SafeNormalize(triple, kQuaternionIdentity);
    }
    else
    {
        const float sa = std::sin(0.5f * muscles.x), ca = std::cos(0.5f * muscles.x);
        const float sb = std::sin(0.5f * muscles.y), cb = std::cos(0.5f * muscles.y);
        const float sg = std::sin(0.5f * muscles.z), cg = std::cos(0.5f * muscles.z);
        inAxes = {sa * cb * cg - ca * sb * sg, sa * cb * sg + ca * sb * cg, ca * cb * sg - sa * sb * cg,
                  ca * cb * cg + sa * sb * sg};
    }
    rotation = SafeNormalize(QuatMul(QuatMul(axes->m_PreQ, inAxes), QuatConj(axes->m_PostQ)), rotation);
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int bone)
{
    const Axes* axes = BoneAxes(skeleton, bone);
    if (axes == nullptr)
        return;
    const float4 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
    const float4 a = QuatRotate(SafeNormalize(QuatMul(reference, axes->m_PostQ), kQuaternionIdentity), xAxis);
    const float4 b = QuatRotate(SafeNormalize(QuatMul(rotation, axes->m_PostQ), kQuaternionIdentity), xAxis);
    float4 s;
    if (RotationBetween(b, a, s))
        rotation = SafeNormalize(QuatMul(s, rotation), rotation);
}

void StretchLimb(int upper, int middle, int end, const float4& goal, float amount, SkeletonPose& local,
                 const SkeletonPose& global)
{
    if (!ValidBone(global, upper) || !ValidBone(global, middle) || !ValidBone(global, end) || !Finite4(goal) ||
        !(amount > 0.0f))
        return;
    const float4 a = global.m_X[static_cast<std::uint32_t>(upper)].t;
    const float4 b = global.m_X[static_cast<std::uint32_t>(middle)].t;
    const float4 c = global.m_X[static_cast<std::uint32_t>(end)].t;
    const float chain = Length3(Minus3(b, a)) + Length3(Minus3(c, b));
    if (!(chain > 0.0f))
        return;
    const float ratio = Length3(Minus3(goal, a)) / chain;
    if (!(ratio > 1.0f - amount))
        return;
    const float s = std::clamp((ratio - (1.0f - amount)) / (2.0f * amount), 0.0f, 1.0f);
    const float scale = 1.0f + amount * s * s;
    for (int bone : {middle, end})
    {
        float4& t = local.m_X[static_cast<std::uint32_t>(bone)].t;
        t = {t.x * scale, t.y * scale, t.z * scale, t.w};
    }
}

void SolveTwoBoneIK(const Skeleton& skeleton, int upper, int middle, int end, const float4& goal, SkeletonPose& local,
                    SkeletonPose& global, float weight)
{
    if (!ValidBone(local, upper) || !ValidBone(local, middle) || !ValidBone(local, end) || !ValidBone(global, end) ||
        !Finite4({goal.x, goal.y, goal.z, weight}))
        return;
    const auto at = [](SkeletonPose& pose, int bone) -> xform& { return pose.m_X[static_cast<std::uint32_t>(bone)]; };
    const float4 rememberedUpper = at(local, upper).q;
    const float4 rememberedMiddle = at(local, middle).q;

    MusclesToRotation(skeleton, local, RotationToMuscles(skeleton, local, middle) * float4{1.0f, 0.0f, 0.9f, 0.0f},
                      middle);
    LocalToGlobalChain(skeleton, local, global, end, middle);

    const float4 a = at(global, upper).t, b = at(global, middle).t, c = at(global, end).t;
    const float l1 = Length3(Minus3(b, a)), l2 = Length3(Minus3(c, b));
    const float d = Length3(Minus3(c, a)), dg = Length3(Minus3(goal, a));
    const float3 bend = Cross(Minus3(b, a), Minus3(c, b));
    const float bendLength = Length3(bend);
    if (l1 > 0.0f && l2 > 0.0f && bendLength > 0.0f)
    {
        const float theta = std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f));
        const float thetaGoal = std::acos(std::clamp((l1 * l1 + l2 * l2 - dg * dg) / (2.0f * l1 * l2), -1.0f, 1.0f));
        const float4 axis = (1.0f / bendLength) * float4{bend.x, bend.y, bend.z, 0.0f};
        xform& middleGlobal = at(global, middle);
        middleGlobal.q = SafeNormalize(QuatMul(AxisAngle(axis, theta - thetaGoal), middleGlobal.q), middleGlobal.q);
        GlobalToLocalChain(skeleton, global, local, middle, middle);
    }
    at(local, middle).q = BlendRotation(rememberedMiddle, at(local, middle).q, weight);
    LocalToGlobalChain(skeleton, local, global, end, middle);

    float4 toGoal;
    if (RotationBetween(Minus3(at(global, end).t, a), Minus3(goal, a), toGoal))
    {
        xform& upperGlobal = at(global, upper);
        upperGlobal.q = SafeNormalize(QuatMul(toGoal, upperGlobal.q), upperGlobal.q);
        GlobalToLocalChain(skeleton, global, local, upper, upper);
    }
    const float keep = std::pow(std::clamp(1.0f - weight, 0.0f, 1.0f), 4.0f);
    const float4 solved = at(local, upper).q;
    at(local, upper).q = BlendRotation(solved, rememberedUpper, keep);
    LocalToGlobalChain(skeleton, local, global, end, upper);
}

void ApplyLimbHint(const Skeleton& skeleton, int upper, int middle, int end, const float4& hint, SkeletonPose& local,
                   SkeletonPose& global, float weight, float threshold)
{
    if (!ValidBone(global, upper) || !ValidBone(global, middle) || !ValidBone(global, end) ||
        !Finite4({hint.x, hint.y, hint.z, weight}))
        return;
    const float4 a = global.m_X[static_cast<std::uint32_t>(upper)].t;
    const float4 b = global.m_X[static_cast<std::uint32_t>(middle)].t;
    const float4 c = global.m_X[static_cast<std::uint32_t>(end)].t;
    const float3 axisVector = Minus3(c, a);
    const float axisLength = Length3(axisVector);
    if (!(axisLength > 0.0f))
        return;
    const float4 n = (1.0f / axisLength) * axisVector;
    const float4 ab = Minus3(b, a), ah = Minus3(hint, a);
    const float4 p = ab - Dot3(ab, n) * n;
    const float4 q = ah - Dot3(ah, n) * n;
    const float pLength = Length3(p), qLength = Length3(q);
    // Offsets at rounding level of the limb's size count as none: their direction is noise.
    const float negligible = 1e-5f * axisLength;
    if (!(pLength > negligible) || !(qLength > negligible))
        return;
    const float limit = (Length3(ab) + Length3(Minus3(c, b))) * threshold;
    if (!(pLength > limit))
        return;
    const float ramp = pLength > 2.0f * limit ? 1.0f : 1.0f - (2.0f * limit - pLength) / limit;
    const float f = ramp * weight;
    const float3 cross = Cross(p, q);
    const float4 partial{f * cross.x, f * cross.y, f * cross.z, Dot3(p, q) + pLength * qLength};
    xform& upperGlobal = global.m_X[static_cast<std::uint32_t>(upper)];
    upperGlobal.q = SafeNormalize(QuatMul(SafeNormalize(partial, kQuaternionIdentity), upperGlobal.q), upperGlobal.q);
    GlobalToLocalChain(skeleton, global, local, upper, upper);
}
} // namespace kinetra
