#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
float4 Unit(float x, float y, float z, float w)
{
    return QuatNormalize({x, y, z, w});
}

// Every part of the pose holds its own value, so that a part moved to the wrong slot shows.
HumanPose SamplePose()
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = float3(0.3f, 1.0f, -0.2f);
    pose.m_RootX.q = Unit(0.1f, 0.2f, -0.1f, 1.0f);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        pose.m_GoalArray[goal].m_X.t = float3(0.1f * goal - 0.2f, 0.05f * goal, 0.3f);
        pose.m_GoalArray[goal].m_X.q = Unit(0.05f * goal, -0.1f, 0.2f, 1.0f);
        pose.m_GoalArray[goal].m_WeightT = 0.5f;
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
        pose.m_DoFArray[i] = 0.01f * static_cast<float>(i + 1);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.02f * static_cast<float>(i);
        pose.m_RightHandPose.m_DoFArray[i] = -0.03f * static_cast<float>(i);
    }
    for (int i = 0; i < kHumanTDoFCount; ++i)
        pose.m_TDoFArray[i] = float3(0.01f * i, -0.02f * i, 0.03f);
    return pose;
}

void ExpectTransformNear(const xform& a, const xform& b, float tolerance)
{
    const float sign = Dot4(a.q, b.q) < 0.0f ? -1.0f : 1.0f;
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NEAR((&a.t.x)[lane], (&b.t.x)[lane], tolerance);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR((&a.q.x)[lane], sign * (&b.q.x)[lane], tolerance);
}

void ExpectPosesNear(const HumanPose& a, const HumanPose& b, float tolerance)
{
    ExpectTransformNear(a.m_RootX, b.m_RootX, tolerance);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        ExpectTransformNear(a.m_GoalArray[goal].m_X, b.m_GoalArray[goal].m_X, tolerance);
    for (int i = 0; i < kHumanDoFCount; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << "muscle " << i;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (int i = 0; i < kHumanTDoFCount; ++i)
        EXPECT_NEAR(a.m_TDoFArray[i].x, b.m_TDoFArray[i].x, tolerance);
}

TEST(HumanPoseOperationsTest, MirroringSwapsTheSidesAndTwiceGivesThePoseBack)
{
    const HumanPose original = SamplePose();
    HumanPose pose = original;
    MirrorHumanPose(pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[21], original.m_DoFArray[29]) << "left leg from the right";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[46], original.m_DoFArray[37]) << "right arm from the left";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], -original.m_DoFArray[1]) << "spine left-right negated";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], original.m_DoFArray[0]) << "spine front-back kept";
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, -original.m_RootX.t.x);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.t.x, -original.m_GoalArray[1].m_X.t.x);
    EXPECT_FLOAT_EQ(pose.m_LeftHandPose.m_DoFArray[3], original.m_RightHandPose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(pose.m_TDoFArray[4].x, -original.m_TDoFArray[5].x);
    MirrorHumanPose(pose);
    ExpectPosesNear(pose, original, 1e-6f);
}

TEST(HumanPoseOperationsTest, AddingBackTheReferenceUndoesItsSubtraction)
{
    const HumanPose original = SamplePose();
    HumanPose reference = SamplePose();
    MirrorHumanPose(reference);
    reference.m_RootX.s = float3(2.0f, 2.0f, 2.0f);
    HumanPose difference = original;
    SubtractHumanPoses(difference, difference, reference);
    EXPECT_EQ(difference.m_RootX.s.x, 1.0f) << "the reference's scale takes no part";
    EXPECT_EQ(difference.m_GoalArray[0].m_WeightT, 0.5f) << "weights are not arithmetic";
    reference.m_RootX.s = float3(1.0f, 1.0f, 1.0f);
    HumanPose restored;
    AddHumanPoses(restored, reference, difference);
    ExpectPosesNear(restored, original, 1e-5f);
}

TEST(HumanPoseOperationsTest, AWeightedSumBlendsValuesAndCompletesShortWeightsTowardsIdentity)
{
    HumanPose a = SamplePose();
    HumanPose b = SamplePose();
    MirrorHumanPose(b);
    HumanPose sum;
    ZeroHumanPose(sum);
    AccumulateHumanPose(sum, a, 0.25f);
    AccumulateHumanPose(sum, b, 0.75f);
    FinishHumanPoseBlend(sum, 1.0f);
    EXPECT_FLOAT_EQ(sum.m_DoFArray[21], 0.25f * a.m_DoFArray[21] + 0.75f * b.m_DoFArray[21]);
    EXPECT_FLOAT_EQ(sum.m_RootX.t.y, 1.0f);
    EXPECT_NEAR(Dot4(sum.m_RootX.q, sum.m_RootX.q), 1.0f, 1e-6f);

    struct Case
    {
        float total;
        float expectedW; // of the root rotation for a sum of 0.5 x a quarter turn about z
    };
    const float s = std::sin(0.25f * 3.14159265f), c = std::cos(0.25f * 3.14159265f);
    const Case cases[] = {
        {0.5f, (0.5f * c + 0.5f) / std::sqrt(0.25f * s * s + (0.5f * c + 0.5f) * (0.5f * c + 0.5f))},
        {1.3f, c},     // only normalised
        {0.0f, (0.5f * c + 1.0f) / std::sqrt(0.25f * s * s + (0.5f * c + 1.0f) * (0.5f * c + 1.0f))},
    };
    for (const Case& test : cases)
    {
        HumanPose turned;
        InitHumanPose(turned);
        turned.m_RootX.q = {0.0f, 0.0f, s, c};
        ZeroHumanPose(sum);
        AccumulateHumanPose(sum, turned, 0.5f);
        FinishHumanPoseBlend(sum, test.total);
        EXPECT_NEAR(sum.m_RootX.q.w, test.expectedW, 1e-6f) << test.total;
    }
}

TEST(HumanPoseOperationsTest, LayersAndMaskedCopiesTouchOnlyTheirParts)
{
    const HumanPose base = SamplePose();
    HumanPose layer = SamplePose();
    MirrorHumanPose(layer);
    HumanPoseMask noLeftFingers = FullHumanPoseMask();
    noLeftFingers.word1 &= ~(1u << (60 - 32));

    HumanPose pose = base;
    BlendHumanPoseLayer(pose, layer, FullHumanPoseMask(), 0.0f);
    ExpectPosesNear(pose, base, 0.0f);

    BlendHumanPoseLayer(pose, layer, noLeftFingers, 1.0f);
    EXPECT_EQ(pose.m_RootX.q.x, layer.m_RootX.q.x);
    EXPECT_EQ(pose.m_DoFArray[30], layer.m_DoFArray[30]);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[5], base.m_LeftHandPose.m_DoFArray[5]);

    pose = base;
    BlendHumanPoseLayer(pose, layer, noLeftFingers, 0.5f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[30], 0.5f * (base.m_DoFArray[30] + layer.m_DoFArray[30]));
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, 0.0f) << "half way to the mirrored root";

    pose = base;
    AddHumanPoseLayer(pose, layer, noLeftFingers, 0.5f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[30], base.m_DoFArray[30] + 0.5f * layer.m_DoFArray[30]);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[5], base.m_LeftHandPose.m_DoFArray[5]);

    HumanPose copy = layer;
    CopyHumanPoseMasked(copy, base, noLeftFingers);
    EXPECT_EQ(copy.m_LeftHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(copy.m_RightHandPose.m_DoFArray[5], base.m_RightHandPose.m_DoFArray[5]);
    copy = base;
    ApplyHumanPoseMask(copy, noLeftFingers);
    EXPECT_EQ(copy.m_LeftHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(copy.m_DoFArray[30], base.m_DoFArray[30]);
}
} // namespace
