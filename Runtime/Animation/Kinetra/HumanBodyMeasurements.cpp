#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <cmath>
#include <initializer_list>

namespace kinetra
{
namespace
{
// Global positions of the human bones; bones without a node (or whose node the pose lacks)
// are absent.
struct BonePositions
{
    float4 position[kHumanBoneCount];
    bool present[kHumanBoneCount] = {};

    BonePositions(const Human& human, const SkeletonPose& global)
    {
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const std::int32_t node = human.m_HumanBoneIndex[bone];
            present[bone] = node >= 0 && static_cast<std::uint32_t>(node) < global.m_Count;
            position[bone] = present[bone] ? float4(global.m_X[static_cast<std::uint32_t>(node)].t) : float4{};
            position[bone].w = 0.0f;
        }
    }

    bool Has(int bone) const { return present[bone]; }
    const float4& At(int bone) const { return position[bone]; }
    // The midpoint, or the first bone alone without the second.
    float4 Mid(int a, int b) const { return Has(b) ? 0.5f * (At(a) + At(b)) : At(a); }
};

float4 ChestCentre(const BonePositions& bones, int chest)
{
    if (bones.Has(kNeck) && bones.Has(kLeftShoulder) && bones.Has(kRightShoulder))
        return 0.25f * (bones.At(chest) + bones.At(kNeck) + bones.At(kLeftShoulder) + bones.At(kRightShoulder));
    return (1.0f / 3.0f) * (bones.At(chest) + bones.At(kLeftUpperArm) + bones.At(kRightUpperArm));
}

float4 PartCentre(const BonePositions& bones, int bone)
{
    switch (bone)
    {
    case kHips:
        return (1.0f / 3.0f) * (bones.At(kLeftUpperLeg) + bones.At(kRightUpperLeg) + bones.At(kSpine));
    case kLeftUpperLeg: return bones.Mid(kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg: return bones.Mid(kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg: return bones.Mid(kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg: return bones.Mid(kRightLowerLeg, kRightFoot);
    case kSpine:
        if (bones.Has(kChest))
            return bones.Mid(kSpine, kChest);
        return 0.1f * bones.At(kSpine) + 0.45f * (bones.At(kLeftUpperArm) + bones.At(kRightUpperArm));
    case kChest:
        return bones.Has(kUpperChest) ? bones.Mid(kChest, kUpperChest) : ChestCentre(bones, kChest);
    case kUpperChest: return ChestCentre(bones, kUpperChest);
    case kNeck: return bones.Mid(kNeck, kHead);
    case kLeftShoulder: return bones.Mid(kLeftShoulder, kLeftUpperArm);
    case kRightShoulder: return bones.Mid(kRightShoulder, kRightUpperArm);
    case kLeftUpperArm: return bones.Mid(kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm: return bones.Mid(kRightUpperArm, kRightLowerArm);
    case kLeftLowerArm: return bones.Mid(kLeftUpperArm, kLeftHand);
    case kRightLowerArm: return bones.Mid(kRightLowerArm, kRightHand);
    default: return bones.At(bone);
    }
}

float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

bool Normalize3(float4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    v = (1.0f / length) * v;
    return true;
}


float4 BodyOrientation(const Human& human, const BonePositions& bones)
{
    for (int bone : {kLeftUpperArm, kRightUpperArm, kLeftUpperLeg, kRightUpperLeg})
        if (!bones.Has(bone))
            return kQuaternionIdentity;
    float4 up = bones.Mid(kLeftUpperArm, kRightUpperArm) - bones.Mid(kLeftUpperLeg, kRightUpperLeg);
    float4 right = (bones.At(kRightUpperLeg) - bones.At(kLeftUpperLeg)) +
                   (bones.At(kRightUpperArm) - bones.At(kLeftUpperArm));
    if (!Normalize3(up) || !Normalize3(right))
        return kQuaternionIdentity;
    const float4 forward = Cross(right, up);
    const float4 xAxis = Cross(up, forward);
    return QuatMul(QuaternionFromColumns(xAxis, up, forward), QuatConj(human.m_RootX.q));
}
} // namespace

// The rotation whose matrix has the columns x, y, z.
float4 QuaternionFromColumns(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    float4 q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    const float length = std::sqrt(Dot4(q, q));
    return length > 0.0f && std::isfinite(length) ? (1.0f / length) * q : kQuaternionIdentity;
}

xform ComputeBodyX(const Human& human, const SkeletonPose& global)
{
    const BonePositions bones(human, global);
    float4 weighted{};
    float massSum = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!bones.Has(bone))
            continue;
        const float mass = human.m_HumanBoneMass[bone];
        weighted = weighted + mass * PartCentre(bones, bone);
        massSum += mass;
    }
    xform body;
    if (massSum > 0.0f && std::isfinite(massSum))
        body.t = (1.0f / massSum) * weighted;
    else if (bones.Has(kHips))
        body.t = bones.At(kHips);
    body.t.w = 0.0f;
    body.q = BodyOrientation(human, bones);
    return body;
}
} // namespace kinetra
