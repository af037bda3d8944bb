#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/AvatarEvaluation.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/HumanIK.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/MusclesToSkeleton.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
struct NodeSpec
{
    int bone; // -1 for the skeleton root
    int parent;
    float4 t;
};

// A small symmetric humanoid: the root, then hips one metre up, legs of two 0.45 m bones,
// spine, chest, neck and head, and arms of two 0.25 m bones from the chest.
constexpr NodeSpec kNodes[] = {
    {-1, -1, {0, 0, 0, 0}},
    {kHips, 0, {0, 1, 0, 0}},
    {kLeftUpperLeg, 1, {-0.1f, 0, 0, 0}},   {kLeftLowerLeg, 2, {0, -0.45f, 0, 0}}, {kLeftFoot, 3, {0, -0.45f, 0, 0}},
    {kRightUpperLeg, 1, {0.1f, 0, 0, 0}},   {kRightLowerLeg, 5, {0, -0.45f, 0, 0}}, {kRightFoot, 6, {0, -0.45f, 0, 0}},
    {kSpine, 1, {0, 0.1f, 0, 0}},           {kChest, 8, {0, 0.15f, 0, 0}},          {kNeck, 9, {0, 0.2f, 0, 0}},
    {kHead, 10, {0, 0.1f, 0, 0}},
    {kLeftUpperArm, 9, {-0.2f, 0.1f, 0, 0}}, {kLeftLowerArm, 12, {-0.25f, 0, 0, 0}}, {kLeftHand, 13, {-0.25f, 0, 0, 0}},
    {kRightUpperArm, 9, {0.2f, 0.1f, 0, 0}}, {kRightLowerArm, 15, {0.25f, 0, 0, 0}}, {kRightHand, 16, {0.25f, 0, 0, 0}},
};
constexpr std::uint32_t kNodeCount = sizeof(kNodes) / sizeof(kNodes[0]);
constexpr float kFootLength = 0.05f;

struct Rig
{
    memory::KinetraAllocator allocator{kMemAnimation};
    Human human;
    Skeleton* skeleton = CreateSkeleton(kNodeCount, kNodeCount, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* scratch = CreateSkeletonPose(*skeleton, allocator);
    HumanPose work;

    // The leg length sets the length of both bones of each leg, for a rig of other proportions.
    explicit Rig(std::initializer_list<int> missing = {}, float legLength = 0.45f)
    {
        for (std::uint32_t i = 0; i < kNodeCount; ++i)
        {
            skeleton->m_Node[i] = {kNodes[i].parent, static_cast<std::int32_t>(i)};
            skeleton->m_ID[i] = i;
            skeleton->m_AxesArray[i] = Axes();
            defaultPose->m_X[i] = xform();
            defaultPose->m_X[i].t = kNodes[i].t;
            const int bone = kNodes[i].bone;
            if (bone == kLeftLowerLeg || bone == kLeftFoot || bone == kRightLowerLeg || bone == kRightFoot)
                defaultPose->m_X[i].t.y = -legLength;
            if (bone == kLeftFoot || bone == kRightFoot)
                skeleton->m_AxesArray[i].m_Length = kFootLength;
            // Leg bones point down: their twist axis turns onto -y.
            if (bone == kLeftUpperLeg || bone == kLeftLowerLeg || bone == kRightUpperLeg || bone == kRightLowerLeg)
            {
                const float4 down{0.0f, 0.0f, -0.70710678f, 0.70710678f};
                skeleton->m_AxesArray[i].m_PreQ = down;
                skeleton->m_AxesArray[i].m_PostQ = down;
            }
            if (kNodes[i].bone >= 0)
                human.m_HumanBoneIndex[kNodes[i].bone] = static_cast<std::int32_t>(i);
        }
        for (int bone : missing)
            human.m_HumanBoneIndex[bone] = -1;
        human.m_Skeleton.Set(skeleton);
        human.m_SkeletonPose.Set(defaultPose);
    }
    ~Rig()
    {
        human.m_Skeleton.Set(nullptr);
        human.m_SkeletonPose.Set(nullptr);
        for (SkeletonPose* pose : {defaultPose, local, global, scratch})
            DestroySkeletonPose(pose, allocator);
        DestroySkeleton(skeleton, allocator);
    }

    xform DefaultBody()
    {
        LocalToGlobalPose(*skeleton, *defaultPose, *global);
        return ComputeBodyX(human, *global);
    }
    void Retarget(const HumanPose& pose)
    {
        RetargetHumanPoseToSkeleton(human, pose, nullptr, xform(), work, *local, *global);
        LocalToGlobalPose(*skeleton, *local, *global);
    }
    void RetargetAndReach(const HumanPose& pose)
    {
        RetargetHumanPoseToSkeleton(human, pose, nullptr, xform(), work, *local, *global);
        // Game code sets the goal weights on the work pose.
        for (int goal = 0; goal < kHumanGoalCount; ++goal)
            work.m_GoalArray[goal].m_WeightT = pose.m_GoalArray[goal].m_WeightT;
        SolveHumanIK(human, work, *local, *global, *scratch);
        LocalToGlobalPose(*skeleton, *local, *global);
    }
    const xform& Local(int bone) const { return local->m_X[static_cast<std::uint32_t>(human.m_HumanBoneIndex[bone])]; }
    const xform& Global(int bone) const { return global->m_X[static_cast<std::uint32_t>(human.m_HumanBoneIndex[bone])]; }
};

void ExpectNear(const float4& actual, const float4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float4 AboutZ(float angle)
{
    return {0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle)};
}

TEST(HumanBodyTest, ASymmetricBodyFacesForwardAndLosesMassWithAMissingFoot)
{
    Rig rig;
    const xform body = rig.DefaultBody();
    ExpectNear(body.q, kQuaternionIdentity, 1e-5f);
    EXPECT_NEAR(body.q.w, 1.0f, 1e-5f);
    // The left forearm's part centre is taken from the upper arm to the hand, the right one's from
    // the forearm to the hand, so the centre sits a few millimetres right of the middle.
    EXPECT_GT(body.t.x, 0.0f);
    EXPECT_LT(body.t.x, 0.005f);
    EXPECT_GT(body.t.y, 0.8f);
    EXPECT_LT(body.t.y, 1.3f);

    Rig lame({kLeftFoot});
    EXPECT_GT(lame.DefaultBody().t.x, 0.0f) << "without the left foot the centre moves right";
}

TEST(MusclesToSkeletonTest, AtZeroMusclesThePoseRootPutsTheRigBackInItsDefaultPose)
{
    Rig rig;
    HumanPose pose;
    pose.m_RootX = rig.DefaultBody();
    const float4 footBefore = rig.global->m_X[4].t;
    rig.Retarget(pose);
    ExpectNear(rig.Global(kHips).t, {0, 1, 0, 0}, 1e-5f);
    ExpectNear(rig.Global(kLeftFoot).t, footBefore, 1e-5f);
    ExpectNear(rig.Global(kRightHand).t, {0.7f, 1.35f, 0, 0}, 1e-5f);

    // Moving the root moves the whole rig with it.
    pose.m_RootX.t = pose.m_RootX.t + float4{2.0f, 0.0f, -1.0f, 0.0f};
    rig.Retarget(pose);
    ExpectNear(rig.Global(kHips).t, {2, 1, -1, 0}, 1e-5f);
}

TEST(MusclesToSkeletonTest, MusclesReachTheirBonesAndMissingBonesPassThemOn)
{
    struct Case
    {
        std::initializer_list<int> missing;
        int muscle;
        float value;
        int bone;
        float expectedAngle; // about z: the vector is (third, second, first muscle)
    };
    const Case cases[] = {
        {{}, 21, 0.5f, kLeftUpperLeg, 0.5f},
        {{kNeck}, 9, 0.2f, kHead, 0.2f},                  // the head takes the neck's values
        {{kChest, kUpperChest}, 6, 0.4f, kSpine, 0.2f},   // half the upper chest reaches the spine
        {{}, 24, NAN, kLeftLowerLeg, 0.0f},               // not a number: the default rotation
    };
    for (const Case& c : cases)
    {
        Rig rig(c.missing);
        HumanPose pose;
        pose.m_RootX = rig.DefaultBody();
        pose.m_DoFArray[c.muscle] = c.value;
        rig.Retarget(pose);
        ExpectNear(rig.Local(c.bone).q, AboutZ(c.expectedAngle), 1e-4f);
        EXPECT_NEAR(rig.Local(c.bone).q.w, AboutZ(c.expectedAngle).w, 1e-4f) << c.muscle;
    }
}

TEST(MusclesToSkeletonTest, AScaledHumanPlacesItsRootAndGoalsByItsScale)
{
    Rig rig;
    rig.human.m_Scale = 2.0f;
    HumanPose pose;
    pose.m_RootX.t = {0.5f, 0.5f, 0.0f};
    pose.m_GoalArray[2].m_X.t = {1.0f, 0.0f, 0.0f};
    xform placement;
    placement.t = {0.0f, 0.0f, 3.0f};
    RetargetHumanPoseToSkeleton(rig.human, pose, nullptr, placement, rig.work, *rig.local, *rig.global);
    ExpectNear(rig.work.m_RootX.t, {1.0f, 1.0f, 3.0f, 0.0f}, 1e-6f);
    ExpectNear(rig.work.m_GoalArray[2].m_X.t, {2.0f, 0.0f, 3.0f, 0.0f}, 1e-6f);
    ExpectNear(rig.local->m_X[0].t, {1.0f, 1.0f, 3.0f, 0.0f}, 1e-6f);
}
float Distance(const float4& a, const float4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

float4 Plus(const float4& a, float x, float y, float z)
{
    return {a.x + x, a.y + y, a.z + z, 0.0f};
}

// Bends both knees half a radian so that the legs have a plane to fold in.
HumanPose BentKneesPose(Rig& rig)
{
    HumanPose pose;
    pose.m_RootX = rig.DefaultBody();
    for (int bone : {kLeftLowerLeg, kRightLowerLeg})
    {
        int muscles[3];
        GetBoneMuscles(bone, muscles);
        pose.m_DoFArray[muscles[0]] = 0.5f;
    }
    return pose;
}

TEST(HumanIKTest, AFootReachesARaisedGoalAndZeroWeightsLeaveThePose)
{
    Rig rig;
    HumanPose pose = BentKneesPose(rig);
    rig.Retarget(pose);
    const float4 ankle = rig.Global(kLeftFoot).t;
    const float4 otherAnkle = rig.Global(kRightFoot).t;
    const xform knee = rig.Local(kLeftLowerLeg);

    // The goal names where the sole lies: the ankle sits a foot length behind it.
    pose.m_GoalArray[0].m_X.t = Plus(ankle, kFootLength, 0.15f, 0.0f);
    pose.m_GoalArray[0].m_WeightT = 0.0f;
    rig.RetargetAndReach(pose);
    ExpectNear(rig.Local(kLeftLowerLeg).q, knee.q, 0.0f);
    ExpectNear(rig.Global(kLeftFoot).t, ankle, 0.0f);

    for (float weight : {1.0f, 1.5f})
    {
        pose.m_GoalArray[0].m_WeightT = weight;
        rig.RetargetAndReach(pose);
        EXPECT_LT(Distance(rig.Global(kLeftFoot).t, Plus(ankle, 0.0f, 0.15f, 0.0f)), 1e-3f) << weight;
        ExpectNear(rig.Global(kRightFoot).t, otherAnkle, 1e-6f);
    }

    // A goal that is not a number leaves the leg as the muscles put it.
    pose.m_GoalArray[0].m_X.t = float3(NAN, 0.0f, INFINITY);
    rig.RetargetAndReach(pose);
    ExpectNear(rig.Global(kLeftFoot).t, ankle, 1e-6f);
}

TEST(HumanIKTest, APoseRetargetedOntoLongerLegsKeepsTheFeetOnThePosesGoals)
{
    Rig source;
    Rig target({}, 0.5f);
    HumanPose pose = BentKneesPose(source);
    source.Retarget(pose);
    const float4 ankles[2] = {source.Global(kLeftFoot).t, source.Global(kRightFoot).t};
    for (int goal = 0; goal < 2; ++goal)
    {
        pose.m_GoalArray[goal].m_X.t = Plus(ankles[goal], kFootLength, 0.0f, 0.0f);
        pose.m_GoalArray[goal].m_WeightT = 1.0f;
    }

    target.Retarget(pose);
    EXPECT_GT(Distance(target.Global(kLeftFoot).t, ankles[0]), 0.02f) << "the muscles alone miss the goal";
    target.RetargetAndReach(pose);
    EXPECT_LT(Distance(target.Global(kLeftFoot).t, ankles[0]), 0.01f);
    EXPECT_LT(Distance(target.Global(kRightFoot).t, ankles[1]), 0.01f);
}

TEST(HumanIKTest, TwistMovesHalfTheForearmRollIntoTheArmAndKeepsTheHand)
{
    Rig rig;
    HumanPose pose;
    pose.m_RootX = rig.DefaultBody();
    rig.Retarget(pose);
    const std::uint32_t forearm = static_cast<std::uint32_t>(rig.human.m_HumanBoneIndex[kLeftLowerArm]);
    const std::uint32_t hand = static_cast<std::uint32_t>(rig.human.m_HumanBoneIndex[kLeftHand]);
    const float twist = 40.0f * 3.14159265f / 180.0f;
    rig.local->m_X[forearm].q = {std::sin(0.5f * twist), 0.0f, 0.0f, std::cos(0.5f * twist)};
    LocalToGlobalPose(*rig.skeleton, *rig.local, *rig.global);
    const float4 handBefore = rig.global->m_X[hand].q;

    ApplyHumanTwist(rig.human, *rig.local, *rig.scratch);
    const float4 kept = rig.local->m_X[forearm].q;
    EXPECT_NEAR(2.0f * std::atan2(kept.x, kept.w), 0.5f * twist, 1e-4f);
    LocalToGlobalPose(*rig.skeleton, *rig.local, *rig.global);
    ExpectNear(rig.global->m_X[hand].q, handBefore, 1e-5f);
    EXPECT_NEAR(rig.global->m_X[hand].q.w, handBefore.w, 1e-5f);
}
// An avatar whose skeleton is the rig's own, node for node.
struct RigAvatar
{
    Rig& rig;
    AvatarConstant constant;
    std::int32_t index[kNodeCount];
    SkeletonPose* avatarPose;
    SkeletonPose* scratch;
    HumanPose played;
    HumanPose working;
    MotionFrame frame;
    AvatarMemory memory;
    AvatarWorkspace workspace;
    AvatarOutput output;

    explicit RigAvatar(Rig& r)
        : rig(r), avatarPose(CreateSkeletonPose(*r.skeleton, r.allocator)),
          scratch(CreateSkeletonPose(*r.skeleton, r.allocator))
    {
        for (std::uint32_t i = 0; i < kNodeCount; ++i)
            index[i] = static_cast<std::int32_t>(i);
        constant.m_Human.Set(&rig.human);
        constant.m_AvatarSkeleton.Set(rig.skeleton);
        constant.m_AvatarSkeletonPose.Set(rig.defaultPose);
        constant.m_HumanSkeletonIndexArray.Set(index);
        constant.m_HumanSkeletonIndexCount = kNodeCount;
        workspace.humanPoses[0] = rig.local;
        workspace.humanPoses[1] = rig.global;
        workspace.humanPoses[2] = scratch;
        InitHumanPose(played);
        InitHumanPose(working);
        InitMotionFrame(frame);
        memory.m_FirstEval = true;
        output = {&frame, &played, &working, avatarPose};
    }
    ~RigAvatar()
    {
        constant.m_Human.Set(nullptr);
        constant.m_AvatarSkeleton.Set(nullptr);
        constant.m_AvatarSkeletonPose.Set(nullptr);
        constant.m_HumanSkeletonIndexArray.Set(nullptr);
        DestroySkeletonPose(avatarPose, rig.allocator);
        DestroySkeletonPose(scratch, rig.allocator);
    }

    // Retarget, IK and write-back; the avatar's global pose ends in the rig's global pose.
    void Frame(const HumanPose& pose, bool footIK)
    {
        CopyHumanPose(working, pose, false);
        AvatarEvaluationInput input;
        input.applyFootIK = footIK;
        RetargetAvatarPose(constant, input, output, memory, workspace, true);
        weightsAfterRetarget = working.m_GoalArray[0].m_WeightT;
        RunAvatarIK(constant, memory, output, workspace);
        WriteHumanToAvatarSkeleton(constant, memory, output, workspace);
        LocalToGlobalPose(*rig.skeleton, *avatarPose, *rig.global);
    }
    float weightsAfterRetarget = -1.0f;
};

TEST(AvatarEvaluationTest, FootIKPutsTheAvatarsFeetOnRaisedGoals)
{
    Rig rig;
    HumanPose pose = BentKneesPose(rig);
    rig.Retarget(pose);
    const float4 ankles[2] = {rig.Global(kLeftFoot).t, rig.Global(kRightFoot).t};
    for (int goal = 0; goal < 2; ++goal)
        pose.m_GoalArray[goal].m_X.t = Plus(ankles[goal], kFootLength, 0.1f, 0.0f);

    RigAvatar avatar(rig);
    avatar.Frame(pose, false);
    EXPECT_EQ(avatar.weightsAfterRetarget, 0.0f);
    EXPECT_GT(Distance(rig.Global(kLeftFoot).t, Plus(ankles[0], 0.0f, 0.1f, 0.0f)), 0.05f);

    avatar.Frame(pose, true);
    EXPECT_EQ(avatar.weightsAfterRetarget, 1.0f);
    for (int side = 0; side < 2; ++side)
        EXPECT_LT(Distance(rig.Global(side == 0 ? kLeftFoot : kRightFoot).t, Plus(ankles[side], 0.0f, 0.1f, 0.0f)),
                  0.01f)
            << side;
    EXPECT_EQ(avatar.working.m_GoalArray[0].m_WeightT, 0.0f) << "the IK clears the weights it used";
    EXPECT_FLOAT_EQ(avatar.memory.m_LeftFootX.t.y, pose.m_GoalArray[0].m_X.t.y);
}

TEST(AvatarEvaluationTest, RootMotionAndTheFeetPivotMoveTheAvatar)
{
    Rig rig;
    rig.human.m_Scale = 2.0f;
    RigAvatar avatar(rig);
    avatar.memory.m_AvatarX.q = {0.0f, std::sin(0.25f * 3.14159265f), 0.0f, std::cos(0.25f * 3.14159265f)};
    avatar.frame.m_DeltaTime = 0.5f;
    avatar.frame.m_Velocity = {1.0f, 0.0f, 0.0f, 0.0f};
    ApplyRootMotionToAvatar(avatar.constant, avatar.output, avatar.memory);
    ExpectNear(avatar.memory.m_AvatarX.t, {0.0f, 0.0f, -1.0f, 0.0f}, 1e-5f);

    struct Case
    {
        float leftFootStep;
        float xzWeight;
        float expectedWeight;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.5f}, {0.1f, 0.0f, 0.5f}, {0.1f, 1.0f, 1.0f}};
    avatar.working.m_GoalArray[0].m_X.t = float3(-0.1f, 0.0f, 0.0f);
    avatar.working.m_GoalArray[1].m_X.t = float3(0.1f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        avatar.frame.m_LeftFootDeltaX.t = float3(c.leftFootStep, 0.0f, 0.0f);
        avatar.frame.m_MotionXZWeight = c.xzWeight;
        xform next;
        ComputeFeetPivot(avatar.constant, AvatarEvaluationInput(), avatar.memory, next, avatar.output);
        EXPECT_FLOAT_EQ(avatar.memory.m_PivotWeight, c.expectedWeight) << c.leftFootStep << " " << c.xzWeight;
        EXPECT_FLOAT_EQ(avatar.memory.m_Pivot.x, -0.1f + 0.2f * c.expectedWeight);
    }
}
} // namespace
