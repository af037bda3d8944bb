#include "Runtime/Animation/Kinetra/AvatarEvaluation.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanIK.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/MusclesToSkeleton.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// The human when the avatar has one with a non-empty skeleton.
const Human* UsableHuman(const AvatarConstant& constant)
{
    const Human* human = constant.m_Human.Get();
    if (human == nullptr)
        return nullptr;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    return skeleton != nullptr && skeleton->m_Count > 0 ? human : nullptr;
}

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool PosesFit(const SkeletonPose* pose, const Skeleton& skeleton)
{
    return pose != nullptr && pose->m_Count >= skeleton.m_Count;
}

// The global transform of an avatar node from the local pose; the walk up is bounded by the
// node count, so a parent table with a loop ends.
xform AvatarNodeGlobal(const Skeleton& skeleton, const SkeletonPose& local, std::int32_t node)
{
    xform global = local.m_X[static_cast<std::uint32_t>(node)];
    std::int32_t parent = skeleton.m_Node[static_cast<std::uint32_t>(node)].m_ParentId;
    for (std::uint32_t steps = 0; parent >= 0 && static_cast<std::uint32_t>(parent) < skeleton.m_Count &&
                                  steps < skeleton.m_Count;
         ++steps)
    {
        global = XformMul(local.m_X[static_cast<std::uint32_t>(parent)], global);
        parent = skeleton.m_Node[static_cast<std::uint32_t>(parent)].m_ParentId;
    }
    return global;
}

void ClearIKWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = {};
}
} // namespace

void ApplyRootMotionToAvatar(const AvatarConstant& constant, const AvatarOutput& output, AvatarMemory& memory)
{
    if (output.motion == nullptr)
        return;
    float4 displacement = MotionFrameDisplacement(*output.motion);
    const float4 rotation = MotionFrameRotation(*output.motion);
    if (const Human* human = UsableHuman(constant))
        displacement = human->m_Scale * displacement;
    xform& x = memory.m_AvatarX;
    x.t = x.t + QuatRotate(x.q, x.s * displacement);
    x.t.w = 0.0f;
    x.q = QuatMul(x.q, rotation);
}

void ComputeFeetPivot(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarMemory& memory,
                      xform& next, AvatarOutput& output)
{
    const Human* human = UsableHuman(constant);
    if (human == nullptr || output.motion == nullptr || output.secondHumanPose == nullptr)
        return;
    MotionFrame& frame = *output.motion;
    const HumanPose& pose = *output.secondHumanPose;
    const float dt = frame.m_DeltaTime;
    float4 d = MotionFrameDisplacement(frame);
    const float4 f = MotionFrameRotation(frame);
    const float sL = dt != 0.0f ? Length3(frame.m_LeftFootDeltaX.t) / dt : 0.0f;
    const float sR = dt != 0.0f ? Length3(frame.m_RightFootDeltaX.t) / dt : 0.0f;

    if (!memory.m_FirstEval)
    {
        float4 placed[2];
        const xform* deltas[2] = {&frame.m_LeftFootDeltaX, &frame.m_RightFootDeltaX};
        for (int side = 0; side < 2; ++side)
        {
            const xform& goal = pose.m_GoalArray[side].m_X;
            const xform& delta = *deltas[side];
            const float4 back = QuatRotate(QuatConj(delta.q), -1.0f * delta.t);
            placed[side] = d + QuatRotate(f, goal.t) + QuatRotate(QuatMul(f, goal.q), back);
        }
        const float4 old = placed[0] + memory.m_PivotWeight * (placed[1] - placed[0]);
        float4 e = memory.m_Pivot - old;
        const float scale = input.feetPivotWeight * frame.m_MotionXZWeight;
        e = {e.x * scale, 0.0f, e.z * scale, 0.0f};
        d = d + QuatRotate(f, e);
        d.w = 0.0f;
        frame.m_Velocity = dt != 0.0f ? (1.0f / dt) * d : float4{};
        frame.m_Velocity.w = 0.0f;
    }

    const float total = sL + sR;
    const float share = total > 0.0f ? std::clamp(sL / total, 0.0f, 1.0f) : 0.5f;
    const float weight = (total > 0.0f ? share - 0.5f : 0.0f) * frame.m_MotionXZWeight + 0.5f;
    memory.m_PivotWeight = weight;
    const float4 left = pose.m_GoalArray[0].m_X.t, right = pose.m_GoalArray[1].m_X.t;
    memory.m_Pivot = left + weight * (right - left);

    const xform& x = memory.m_AvatarX;
    next = x;
    next.t = x.t + QuatRotate(x.q, x.s * (human->m_Scale * d));
    next.t.w = 0.0f;
    next.q = QuatMul(x.q, f);
}

void RetargetAvatarPose(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarOutput& output,
                        const AvatarMemory& memory, AvatarWorkspace& workspace, bool fromPlayback)
{
    const Human* human = UsableHuman(constant);
    if (human == nullptr || output.humanPose == nullptr || output.secondHumanPose == nullptr)
        return;
    const Skeleton& skeleton = *human->m_Skeleton;
    if (!PosesFit(workspace.humanPoses[0], skeleton) || !PosesFit(workspace.humanPoses[1], skeleton))
        return;
    HumanPose temporary;
    InitHumanPose(temporary);
    HumanPose& source = fromPlayback ? *output.humanPose : temporary;
    CopyHumanPose(source, *output.secondHumanPose, false);
    RetargetHumanPoseToSkeleton(*human, source, nullptr, memory.m_AvatarX, *output.secondHumanPose,
                                *workspace.humanPoses[0], *workspace.humanPoses[1]);
    ClearIKWeights(*output.secondHumanPose);
    if (input.applyFootIK)
    {
        PrepareFootGoal(0, constant, output, memory);
        PrepareFootGoal(1, constant, output, memory);
    }
}

void PrepareFootGoal(int side, const AvatarConstant& constant, AvatarOutput& output, const AvatarMemory& memory)
{
    const Human* human = UsableHuman(constant);
    if (human == nullptr || output.secondHumanPose == nullptr || side < 0 || side > 1)
        return;
    HumanGoal& goal = output.secondHumanPose->m_GoalArray[side];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const float m = (side == 1 ? 1.0f : -1.0f) * human->m_Scale * human->m_FeetSpacing;
    float4 offset = QuatRotate(goal.m_X.q, {0.0f, 0.0f, m, 0.0f});
    offset.y = 0.0f;
    offset = memory.m_AvatarX.s * offset;
    goal.m_X.t = goal.m_X.t + offset;
    goal.m_X.t.w = 0.0f;
}

void RunAvatarIK(const AvatarConstant& constant, AvatarMemory& memory, AvatarOutput& output,
                 AvatarWorkspace& workspace)
{
    const Human* human = UsableHuman(constant);
    if (human == nullptr || output.secondHumanPose == nullptr)
        return;
    const Skeleton& skeleton = *human->m_Skeleton;
    for (SkeletonPose* pose : workspace.humanPoses)
        if (!PosesFit(pose, skeleton))
            return;
    HumanPose& pose = *output.secondHumanPose;
    SkeletonPose& local = *workspace.humanPoses[0];
    local.m_X[0] = pose.m_RootX;
    bool any = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f ||
               pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        any = any || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    if (any)
    {
        LocalToGlobalPose(skeleton, local, *workspace.humanPoses[1]);
        SolveHumanIK(*human, pose, local, *workspace.humanPoses[1], *workspace.humanPoses[2]);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    ClearIKWeights(pose);
}

void WriteHumanToAvatarSkeleton(const AvatarConstant& constant, const AvatarMemory& memory, AvatarOutput& output,
                                AvatarWorkspace& workspace)
{
    const Human* human = UsableHuman(constant);
    const Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const SkeletonPose* avatarDefault = constant.m_AvatarSkeletonPose.Get();
    const std::int32_t* index = constant.m_HumanSkeletonIndexArray.Get();
    if (human == nullptr || avatarSkeleton == nullptr || avatarDefault == nullptr || index == nullptr ||
        output.avatarPose == nullptr || avatarSkeleton->m_Count == 0)
        return;
    const Skeleton& skeleton = *human->m_Skeleton;
    for (SkeletonPose* pose : workspace.humanPoses)
        if (!PosesFit(pose, skeleton))
            return;
    SkeletonPose& avatarPose = *output.avatarPose;
    if (avatarPose.m_Count < avatarSkeleton->m_Count || avatarDefault->m_Count < avatarSkeleton->m_Count ||
        constant.m_HumanSkeletonIndexCount < skeleton.m_Count)
        return;
    SkeletonPose& human1 = *workspace.humanPoses[1];
    CopySkeletonPose(*workspace.humanPoses[0], human1);
    ApplyHumanTwist(*human, human1, *workspace.humanPoses[2]);
    const std::int32_t r = index[0];
    CopySkeletonPose(*avatarDefault, avatarPose);
    avatarPose.m_X[0] = memory.m_AvatarX;
    if (r < 0 || static_cast<std::uint32_t>(r) >= avatarSkeleton->m_Count)
    {
        ScatterSkeletonPose(human1, avatarPose, skeleton.m_Count, index);
        return;
    }
    // The hips keep the global placement the retargeting gave them, re-expressed under the
    // avatar node that stands for the human skeleton's root.
    SkeletonPose& humanGlobal = *workspace.humanPoses[2];
    if (skeleton.m_Count > 1)
    {
        humanGlobal.m_X[0] = human1.m_X[0];
        LocalToGlobalChain(skeleton, human1, humanGlobal, 1, 1);
        const xform rootGlobal = AvatarNodeGlobal(*avatarSkeleton, avatarPose, r);
        human1.m_X[1] = XformRelative(rootGlobal, humanGlobal.m_X[1]);
    }
    human1.m_X[0] = avatarPose.m_X[static_cast<std::uint32_t>(r)];
    ScatterSkeletonPose(human1, avatarPose, skeleton.m_Count, index);
    avatarPose.m_X[0] = memory.m_AvatarX;
}

void ClearFirstEval(AvatarMemory& memory, float deltaTime)
{
    if (deltaTime != 0.0f)
        memory.m_FirstEval = false;
}
} // namespace kinetra
