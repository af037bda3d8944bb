#include "Runtime/Animation/Kinetra/MusclesToSkeleton.h"

#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MuscleAxes.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <cmath>
#include <initializer_list>

namespace kinetra
{
namespace
{
bool HasBone(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

bool FiniteXform(const xform& x)
{
    for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w, x.s.x, x.s.y, x.s.z})
        if (!std::isfinite(v))
            return false;
    return true;
}

// The node of a bone when the skeleton and the pose hold it, else -1.
int NodeOf(const Human& human, const SkeletonPose& pose, int bone)
{
    const std::int32_t node = human.m_HumanBoneIndex[bone];
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (node < 0 || skeleton == nullptr || static_cast<std::uint32_t>(node) >= skeleton->m_Count ||
        static_cast<std::uint32_t>(node) >= pose.m_Count)
        return -1;
    return node;
}

void MoveMuscles(float* muscles, int to, int from, int count, float share)
{
    for (int i = 0; i < count; ++i)
    {
        muscles[to + i] += share * muscles[from + i];
        muscles[from + i] = 0.0f;
    }
}

void MoveShoulder(float* muscles, int downUp, int frontBack, int shoulder)
{
    muscles[downUp] += 0.15f * muscles[shoulder];
    muscles[frontBack] += 0.28125f * muscles[shoulder + 1];
    muscles[shoulder] = muscles[shoulder + 1] = 0.0f;
}

float4 Scaled(const float4& t, float scale)
{
    return {t.x * scale, t.y * scale, t.z * scale, 0.0f};
}

float FootLength(const Human& human, int footBone)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const std::int32_t node = human.m_HumanBoneIndex[footBone];
    if (skeleton == nullptr || node < 0 || static_cast<std::uint32_t>(node) >= skeleton->m_Count)
        return 0.0f;
    const std::int32_t axes = skeleton->m_Node[static_cast<std::uint32_t>(node)].m_AxesId;
    if (axes < 0 || static_cast<std::uint32_t>(axes) >= skeleton->m_AxesCount)
        return 0.0f;
    return skeleton->m_AxesArray[static_cast<std::uint32_t>(axes)].m_Length;
}
} // namespace

void RedistributeMissingMuscles(const Human& human, HumanPose& pose)
{
    float* muscles = pose.m_DoFArray;
    if (!HasBone(human, kNeck))
        MoveMuscles(muscles, 12, 9, 3, 1.0f);
    if (!HasBone(human, kUpperChest))
        MoveMuscles(muscles, 3, 6, 3, 0.5f);
    if (!HasBone(human, kChest))
        MoveMuscles(muscles, 0, 3, 3, 1.0f);
    if (!HasBone(human, kLeftShoulder))
        MoveShoulder(muscles, 39, 40, 37);
    if (!HasBone(human, kRightShoulder))
        MoveShoulder(muscles, 48, 49, 46);
}

void SetBoneFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int node = NodeOf(human, local, bone);
    if (node < 0 || bone <= kHips || bone >= kHumanBoneCount)
        return;
    int muscles[3];
    GetBoneMuscles(bone, muscles);
    auto value = [&](int i) { return muscles[i] >= 0 ? pose.m_DoFArray[muscles[i]] : 0.0f; };
    MusclesToRotation(*human.m_Skeleton, local, {value(2), value(1), value(0), 0.0f}, node);
}

void SetFingersFromMuscles(const Hand& hand, const Skeleton& skeleton, const float* fingerMuscles, SkeletonPose& local)
{
    for (int finger = 0; finger < kFingerCount; ++finger)
    {
        const float* values = fingerMuscles + 4 * finger;
        const float stretched1 = values[0], spread = values[1], stretched2 = values[2], stretched3 = values[3];
        const float4 phalanges[kPhalangeCount] = {
            {0.0f, spread, stretched1, 0.0f}, {0.0f, 0.0f, stretched2, 0.0f}, {0.0f, 0.0f, stretched3, 0.0f}};
        for (int phalange = 0; phalange < kPhalangeCount; ++phalange)
        {
            const std::int32_t node = hand.m_HandBoneIndex[3 * finger + phalange];
            if (node < 0 || static_cast<std::uint32_t>(node) >= skeleton.m_Count ||
                static_cast<std::uint32_t>(node) >= local.m_Count)
                continue;
            MusclesToRotation(skeleton, local, phalanges[phalange], node);
        }
    }
}

void SetBonesFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        SetBoneFromMuscles(human, pose, local, bone);
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr)
        return;
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        SetFingersFromMuscles(*human.m_LeftHand, *skeleton, pose.m_LeftHandPose.m_DoFArray, local);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        SetFingersFromMuscles(*human.m_RightHand, *skeleton, pose.m_RightHandPose.m_DoFArray, local);
}

void ApplyTranslationValues(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (int value = 0; value < kTranslationValueCount; ++value)
    {
        const int moved = NodeOf(human, local, GetTranslationValueBone(value));
        const int reference = NodeOf(human, local, GetTranslationValueReferenceBone(value));
        if (moved < 0 || reference < 0 || static_cast<std::uint32_t>(reference) >= global.m_Count)
            continue;
        const float3& offset = pose.m_TDoFArray[value];
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z))
            continue;
        const int parent = SkeletonParent(skeleton, reference);
        if (parent >= 0)
            global.m_X[static_cast<std::uint32_t>(parent)] = xform();
        const xform& referenceLocal = local.m_X[static_cast<std::uint32_t>(reference)];
        global.m_X[static_cast<std::uint32_t>(reference)] = referenceLocal;
        LocalToGlobalChain(skeleton, local, global, moved, reference);
        float4 postQ = kQuaternionIdentity;
        const std::int32_t axes = skeleton.m_Node[static_cast<std::uint32_t>(reference)].m_AxesId;
        if (axes >= 0 && static_cast<std::uint32_t>(axes) < skeleton.m_AxesCount)
            postQ = skeleton.m_AxesArray[static_cast<std::uint32_t>(axes)].m_PostQ;
        const float4 frame = QuatNormalize(QuatMul(referenceLocal.q, postQ));
        const float4 d = QuatRotate(frame, Scaled(referenceLocal.s * offset, human.m_Scale));
        xform& movedGlobal = global.m_X[static_cast<std::uint32_t>(moved)];
        movedGlobal.t = {movedGlobal.t.x + d.x, movedGlobal.t.y + d.y, movedGlobal.t.z + d.z, 0.0f};
        GlobalToLocalChain(skeleton, global, local, moved, moved);
    }
}

void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* ikPose,
                                 const xform& placement, HumanPose& work, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const SkeletonPose* defaultPose = human.m_SkeletonPose.Get();
    if (skeleton == nullptr || defaultPose == nullptr || skeleton->m_Count == 0 || local.m_Count < skeleton->m_Count ||
        global.m_Count < skeleton->m_Count)
        return;
    CopyHumanPose(work, pose, false);
    work.m_RootX.t = Scaled(work.m_RootX.t, human.m_Scale);
    work.m_RootX = XformMul(placement, work.m_RootX);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        xform x = (ikPose != nullptr ? ikPose->m_GoalArray[goal] : pose.m_GoalArray[goal]).m_X;
        const float goalScale = x.s.x;
        x.t = Scaled(x.t, human.m_Scale);
        xform& placed = work.m_GoalArray[goal].m_X;
        placed = XformMul(placement, x);
        if (goal < 2)
        {
            const float length = FootLength(human, goal == 0 ? kLeftFoot : kRightFoot);
            const float4 shift = QuatRotate(placed.q, {-length * placement.s.x * goalScale, 0.0f, 0.0f, 0.0f});
            placed.t = {placed.t.x + shift.x, placed.t.y + shift.y, placed.t.z + shift.z, 0.0f};
        }
    }
    CopySkeletonPose(*defaultPose, local);
    RedistributeMissingMuscles(human, work);
    SetBonesFromMuscles(human, work, local);
    LocalToGlobalPose(*skeleton, local, global);
    const xform body = ComputeBodyX(human, global);
    const int hips = NodeOf(human, local, kHips);
    if (hips >= 0)
    {
        const xform& hipsGlobal = global.m_X[static_cast<std::uint32_t>(hips)];
        const float4 inverse = QuatConj(body.q);
        xform hipsLocal;
        hipsLocal.t = QuatRotate(inverse, hipsGlobal.t - body.t);
        hipsLocal.q = QuatMul(inverse, hipsGlobal.q);
        hipsLocal.s = hipsGlobal.s;
        if (FiniteXform(hipsLocal))
            local.m_X[static_cast<std::uint32_t>(hips)] = hipsLocal;
    }
    if (ikPose != nullptr)
    {
        CopyHumanPose(work, *ikPose, true);
        RedistributeMissingMuscles(human, work);
        SetBonesFromMuscles(human, work, local);
    }
    if (human.m_HasTDoF)
        ApplyTranslationValues(human, work, local, global);
    if (FiniteXform(work.m_RootX))
        local.m_X[0] = work.m_RootX;
}
} // namespace kinetra
