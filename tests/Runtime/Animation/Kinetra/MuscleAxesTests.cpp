#include "Runtime/Animation/Kinetra/MuscleAxes.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
float4 Normalized(float4 q)
{
    return QuatNormalize(q);
}

float Distance(const float4& a, const float4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

bool Finite(const xform& x)
{
    for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w})
        if (!std::isfinite(v))
            return false;
    return true;
}

// A root, an upper bone at the root, a middle bone one unit below it and an end bone one more
// unit below, the middle slightly bent so the limb has a bend axis. Every bone has axes.
struct Limb
{
    memory::KinetraAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(4, 4, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);

    Limb()
    {
        for (int i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = i - 1;
            skeleton->m_Node[i].m_AxesId = i;
            skeleton->m_ID[i] = 10 + i;
            local->m_X[i] = xform();
        }
        local->m_X[2].t = {0.0f, -1.0f, 0.0f};
        local->m_X[3].t = {0.0f, -1.0f, 0.0f};
        local->m_X[2].q = Normalized({0.1f, 0.0f, 0.0f, 1.0f});
        LocalToGlobalPose(*skeleton, *local, *global);
    }
    ~Limb()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
};

struct LimbTest : ::testing::Test, Limb
{
};

TEST_F(LimbTest, MusclesAndRotationsAreInverseWithinTheLimits)
{
    Axes& axes = skeleton->m_AxesArray[1];
    axes.m_Type = 1;
    axes.m_PreQ = Normalized({0.2f, 0.1f, 0.0f, 1.0f});
    axes.m_PostQ = Normalized({0.0f, -0.3f, 0.1f, 1.0f});
    axes.m_Sgn = {1.0f, -1.0f, 1.0f};
    axes.m_Limit.m_Min = {-0.5f, -0.5f, -0.5f};
    axes.m_Limit.m_Max = {0.7f, 0.7f, 0.7f};
    const float4 muscles{0.3f, -0.4f, 0.5f, 0.0f};
    MusclesToRotation(*skeleton, *local, muscles, 1);
    const float4 back = RotationToMuscles(*skeleton, *local, 1);
    EXPECT_NEAR(back.x, muscles.x, 1e-4f);
    EXPECT_NEAR(back.y, muscles.y, 1e-4f);
    EXPECT_NEAR(back.z, muscles.z, 1e-4f);

    // With the default limit an Euler-type bone's muscles are its angles in radians.
    const float4 angles{0.4f, -0.2f, 0.9f, 0.0f};
    MusclesToRotation(*skeleton, *local, angles, 2);
    const float4 euler = RotationToMuscles(*skeleton, *local, 2);
    EXPECT_NEAR(euler.x, angles.x, 1e-4f);
    EXPECT_NEAR(euler.y, angles.y, 1e-4f);
    EXPECT_NEAR(euler.z, angles.z, 1e-4f);
}

TEST_F(LimbTest, NonFiniteMusclesKeepTheLastRotation)
{
    const float4 before = local->m_X[2].q;
    for (float bad : {NAN, INFINITY})
    {
        MusclesToRotation(*skeleton, *local, {bad, 0.0f, 0.0f, 0.0f}, 2);
        EXPECT_EQ(local->m_X[2].q.x, before.x);
        EXPECT_EQ(local->m_X[2].q.w, before.w);
    }
    // A half turn is measured through the guard, not a division by zero.
    skeleton->m_Node[3].m_AxesId = -1;
    local->m_X[3].q = {1.0f, 0.0f, 0.0f, 0.0f};
    const float4 measured = RotationToMuscles(*skeleton, *local, 3);
    EXPECT_TRUE(std::isfinite(measured.x));
}

TEST_F(LimbTest, TwoBoneIKPutsTheEndOnAReachableGoal)
{
    const float4 goal{0.3f, -1.4f, 0.4f};
    SolveTwoBoneIK(*skeleton, 1, 2, 3, goal, *local, *global, 1.0f);
    LocalToGlobalPose(*skeleton, *local, *global);
    EXPECT_LT(Distance(global->m_X[3].t, goal), 1e-3f);
}

TEST_F(LimbTest, TwoBoneIKAtWeightZeroChangesNothing)
{
    const xform upper = local->m_X[1], middle = local->m_X[2];
    SolveTwoBoneIK(*skeleton, 1, 2, 3, {0.3f, -1.4f, 0.4f}, *local, *global, 0.0f);
    EXPECT_NEAR(local->m_X[1].q.w, upper.q.w, 1e-5f);
    EXPECT_NEAR(local->m_X[2].q.x, middle.q.x, 1e-5f);
    EXPECT_NEAR(local->m_X[2].q.w, middle.q.w, 1e-5f);
}

TEST_F(LimbTest, DegenerateLimbsAndGoalsGiveAFinitePose)
{
    struct Case
    {
        float4 goal;
        bool zeroLengthMiddle;
    };
    const Case cases[] = {
        {{0.0f, -9.0f, 3.0f}, false},   // out of reach: the limb points at it
        {{0.0f, 0.0f, 0.0f}, false},    // on the limb's root
        {{NAN, 0.0f, 0.0f}, false},     // not a number: nothing moves
        {{0.2f, -0.5f, 0.0f}, true},    // a zero-length bone
    };
    for (const Case& c : cases)
    {
        Limb fresh;
        if (c.zeroLengthMiddle)
            fresh.local->m_X[2].t = {0.0f, 0.0f, 0.0f};
        LocalToGlobalPose(*fresh.skeleton, *fresh.local, *fresh.global);
        SolveTwoBoneIK(*fresh.skeleton, 1, 2, 3, c.goal, *fresh.local, *fresh.global, 1.0f);
        ApplyLimbHint(*fresh.skeleton, 1, 2, 3, c.goal, *fresh.local, *fresh.global, 1.0f, 0.05f);
        StretchLimb(1, 2, 3, c.goal, 0.05f, *fresh.local, *fresh.global);
        for (int bone = 0; bone < 4; ++bone)
        {
            EXPECT_TRUE(Finite(fresh.local->m_X[bone])) << bone << " " << c.goal.x;
            EXPECT_TRUE(Finite(fresh.global->m_X[bone])) << bone << " " << c.goal.x;
        }
    }
    Limb reach;
    const float4 far{0.0f, -9.0f, 3.0f};
    SolveTwoBoneIK(*reach.skeleton, 1, 2, 3, far, *reach.local, *reach.global, 1.0f);
    LocalToGlobalPose(*reach.skeleton, *reach.local, *reach.global);
    const float4 end = reach.global->m_X[3].t;
    const float along = (end.y * far.y + end.z * far.z) / (std::sqrt(end.y * end.y + end.z * end.z) *
                                                           std::sqrt(far.y * far.y + far.z * far.z));
    EXPECT_NEAR(along, 1.0f, 1e-3f) << "an unreachable goal straightens the limb towards it";
}

TEST_F(LimbTest, StretchStartsAtTheStretchAmountBeforeFullReach)
{
    struct Case
    {
        float distance;
        float scale;
    };
    // The chain is 2 long; the amount 0.05 starts at 95 % and is full at 105 %.
    for (const Case& c : {Case{1.8f, 1.0f}, Case{2.1f, 1.05f}, Case{4.0f, 1.05f}})
    {
        Limb fresh;
        StretchLimb(1, 2, 3, {0.0f, -c.distance, 0.0f}, 0.05f, *fresh.local, *fresh.global);
        EXPECT_NEAR(fresh.local->m_X[3].t.y, -c.scale, 1e-5f) << c.distance;
    }
}

TEST_F(LimbTest, AHintOnTheLimbAxisDoesNothing)
{
    const float4 before = local->m_X[1].q;
    const float4 endPosition = global->m_X[3].t;
    ApplyLimbHint(*skeleton, 1, 2, 3, endPosition, *local, *global, 1.0f, 0.0f);
    EXPECT_EQ(local->m_X[1].q.x, before.x);
    EXPECT_EQ(local->m_X[1].q.w, before.w);
}
} // namespace
