#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
MotionFrame FrameWithRotation(const float4& q)
{
    MotionFrame frame;
    InitMotionFrame(frame);
    frame.m_DeltaTime = 0.5f;
    frame.m_MotionX.q = q;
    frame.m_MotionX.t = {1.0f, 2.0f, 3.0f, 0.0f};
    frame.m_LeftFootDeltaX.t = {4.0f, 0.0f, 0.0f, 0.0f};
    frame.m_TargetX.t = {5.0f, 0.0f, 0.0f, 0.0f};
    frame.m_LeftFootSpeedT = 2.0f;
    frame.m_MotionXZWeight = 1.0f;
    frame.m_GravityWeight = 1.0f;
    return frame;
}

const HumanPoseMask kNoBits{};
} // namespace

TEST(MotionFrameTest, PolynomialTrigonometryIsCloseToTheLibrary)
{
    for (float a : {-3.0f, -1.0f, 0.0f, 0.3f, 1.5707964f, 2.5f, 6.0f})
    {
        EXPECT_NEAR(KinetraSin(a), std::sin(a), 2e-6f) << a;
        EXPECT_NEAR(KinetraCos(a), std::cos(a), 2e-6f) << a;
        EXPECT_NEAR(KinetraAtan(a), std::atan(a), 2e-6f) << a;
    }
}

TEST(MotionFrameTest, NormalizeCompletesLightRotationsTowardsIdentity)
{
    MotionFrame sum = FrameWithRotation({0.0f, 0.0f, 0.0f, 0.0f});
    sum.m_MotionX.q = {0.25f, 0.0f, 0.0f, 0.0f};
    NormalizeMotionFrame(sum, true, false, kNoBits, 0.25f);
    const float length = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    EXPECT_NEAR(sum.m_MotionX.q.x, 0.25f / length, 1e-6f);
    EXPECT_NEAR(sum.m_MotionX.q.w, 0.75f / length, 1e-6f);
    EXPECT_FLOAT_EQ(sum.m_GravityWeight, 4.0f);
}

TEST(MotionFrameTest, LerpAtFullWeightCopiesAndKeepsTheDestinationsDeltaTime)
{
    MotionFrame dst = FrameWithRotation(kQuaternionIdentity);
    MotionFrame src = FrameWithRotation({0.0f, 0.6f, 0.0f, 0.8f});
    src.m_DeltaTime = 2.0f;
    src.m_MotionX.t.x = -7.0f;
    LerpMotionFrame(dst, src, true, false, kNoBits, 1.0f);
    EXPECT_EQ(dst.m_MotionX.t.x, -7.0f);
    EXPECT_EQ(dst.m_MotionX.q.y, 0.6f);
    EXPECT_EQ(dst.m_DeltaTime, 0.5f);
}

TEST(MotionFrameTest, OppositeSignRotationsAddUp)
{
    MotionFrame sum = FrameWithRotation(kQuaternionIdentity);
    InitMotionFrameForSum(sum);
    const float4 q{0.0f, 0.6f, 0.0f, 0.8f};
    AddWeightedMotionFrame(sum, FrameWithRotation(q), true, false, kNoBits, 1.0f);
    AddWeightedMotionFrame(sum, FrameWithRotation(-1.0f * q), true, false, kNoBits, 1.0f);
    EXPECT_FLOAT_EQ(sum.m_MotionX.q.y, 1.2f);
    EXPECT_FLOAT_EQ(sum.m_MotionX.q.w, 1.6f);
}

TEST(MotionFrameTest, GroupsFollowTheFlagsAndTheMask)
{
    struct Case
    {
        bool isHuman;
        HumanPoseMask mask;
        bool feet, target, xz;
    };
    const HumanPoseMask leftFoot{0, 1u << (56 - 32), 0};
    const Case cases[] = {
        {false, FullHumanPoseMask(), false, false, false},
        {true, leftFoot, true, false, true},
        {true, FullHumanPoseMask(), true, true, true},
    };
    for (const Case& c : cases)
    {
        MotionFrame dst = FrameWithRotation(kQuaternionIdentity);
        MotionFrame src = FrameWithRotation(kQuaternionIdentity);
        src.m_LeftFootDeltaX.t.x = 40.0f;
        src.m_TargetX.t.x = 50.0f;
        src.m_MotionXZWeight = 0.0f;
        src.m_MotionX.t.x = 10.0f;
        CopyMotionFrame(dst, src, true, c.isHuman, c.mask);
        EXPECT_EQ(dst.m_MotionX.t.x, 10.0f);
        EXPECT_EQ(dst.m_LeftFootDeltaX.t.x, c.feet ? 40.0f : 4.0f);
        EXPECT_EQ(dst.m_TargetX.t.x, c.target ? 50.0f : 5.0f);
        EXPECT_EQ(dst.m_MotionXZWeight, c.xz ? 0.0f : 1.0f);
    }
}

TEST(MotionFrameTest, VelocitiesRoundTripThroughTheDelta)
{
    MotionFrame frame;
    InitMotionFrame(frame);
    frame.m_DeltaTime = 0.5f;
    xform delta;
    delta.t = {1.0f, 0.0f, -2.0f, 0.0f};
    delta.q = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
    SetMotionFrameVelocities(frame, delta);
    EXPECT_FLOAT_EQ(frame.m_Velocity.x, 2.0f);
    EXPECT_NEAR(frame.m_AngularVelocity.y, 1.2f, 1e-5f);
    const xform back = MotionFrameDeltaX(frame);
    EXPECT_NEAR(back.t.z, -2.0f, 1e-6f);
    EXPECT_NEAR(back.q.y, delta.q.y, 1e-5f);
    EXPECT_NEAR(back.q.w, delta.q.w, 1e-5f);
    frame.m_DeltaTime = 0.0f;
    SetMotionFrameVelocities(frame, delta);
    EXPECT_EQ(frame.m_Velocity.x, 0.0f);
    EXPECT_EQ(frame.m_AngularVelocity.y, 0.0f);
}
