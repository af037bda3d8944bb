#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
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

struct Rig
{
    memory::KinetraAllocator allocator{kMemAnimation};
    Human human;
    Skeleton* skeleton = CreateSkeleton(kNodeCount, kNodeCount, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    HumanPose work;

    explicit Rig(std::initializer_list<int> missing = {})
    {
        for (std::uint32_t i = 0; i < kNodeCount; ++i)
        {
            skeleton->m_Node[i] = {kNodes[i].parent, static_cast<std::int32_t>(i)};
            skeleton->m_ID[i] = i;
            skeleton->m_AxesArray[i] = Axes();
            defaultPose->m_X[i] = xform();
            defaultPose->m_X[i].t = kNodes[i].t;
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
        for (SkeletonPose* pose : {defaultPose, local, global})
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
} // namespace
