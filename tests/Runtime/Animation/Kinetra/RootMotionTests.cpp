#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"
#include "Runtime/Animation/Kinetra/RootMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
// A clip whose seven values (t x, y, z, q x, y, z, w) drive the transform at firstSlot; the
// value deltas give its start and stop.
struct SevenValueClip
{
    ClipMuscleConstant constant;
    ValueDelta deltas[7];

    explicit SevenValueClip(int firstSlot)
    {
        for (int i = 0; i < 7; ++i)
            constant.m_IndexArray[firstSlot + i] = i;
        deltas[6] = {1.0f, 1.0f};
        constant.m_ValueArrayDelta.Set(deltas);
        constant.m_ValueArrayDeltaCount = 7;
    }
    ~SevenValueClip() { constant.m_ValueArrayDelta.Set(nullptr); }
};

// Values for a transform at x along the x axis, turned by yaw about y and then tilted about x.
void SetValues(float (&values)[7], float x, float yaw, float tilt)
{
    const float4 turn{0.0f, std::sin(0.5f * yaw), 0.0f, std::cos(0.5f * yaw)};
    const float4 lean{std::sin(0.5f * tilt), 0.0f, 0.0f, std::cos(0.5f * tilt)};
    const float4 q = QuatMul(turn, lean);
    const float v[7] = {x, 0.0f, 0.0f, q.x, q.y, q.z, q.w};
    for (int i = 0; i < 7; ++i)
        values[i] = v[i];
}

TEST(RootMotionTest, ALoopingClipCarriesItsMotionAcrossTheSeam)
{
    // Motion curves move two metres along x over each loop of a one-second clip.
    SevenValueClip clip(kMotionSlot);
    clip.deltas[0] = {0.0f, 2.0f};
    clip.constant.m_LoopTime = true;
    struct Case
    {
        float previousTime, time, speed;
        float expectedVelocity;
    };
    const Case cases[] = {
        {0.2f, 0.4f, 1.0f, 2.0f},
        {0.9f, 1.1f, 1.0f, 2.0f}, // across the end: one start-to-stop motion added
        {0.2f, 0.4f, 0.0f, 0.0f}, // no speed, no time passes
    };
    for (const Case& c : cases)
    {
        float previous[7], current[7];
        SetValues(previous, 2.0f * std::fmod(c.previousTime, 1.0f), 0.0f, 0.0f);
        SetValues(current, 2.0f * std::fmod(c.time, 1.0f), 0.0f, 0.0f);
        ClipTimeInput input;
        input.previousTime = c.previousTime;
        input.time = c.time;
        input.speed = c.speed;
        MotionFrame frame;
        EvaluateClipMotion(clip.constant, input, previous, current, 7, frame, false);
        EXPECT_NEAR(frame.m_Velocity.x, c.expectedVelocity, 1e-4f) << c.previousTime << " to " << c.time;
        EXPECT_EQ(frame.m_MotionXZWeight, 0.0f) << "motion curves keep the weight at 0";
        if (c.speed != 0.0f)
            EXPECT_NEAR(frame.m_DeltaTime, 0.2f, 1e-6f);
        else
            EXPECT_EQ(frame.m_DeltaTime, 0.0f);
    }
}

TEST(RootMotionTest, RootDerivedMotionKeepsOnlyTheTurnAboutTheVertical)
{
    struct Case
    {
        bool loopBlendOrientation;
        bool removeStartOffset;
        float expectedAngularY;
    };
    const Case cases[] = {
        {false, false, 1.0f}, // 0.2 radians of yaw in 0.2 seconds; the tilt takes no part
        {true, false, 0.0f},
        {false, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SevenValueClip clip(kRootSlot);
        clip.deltas[0] = {0.5f, 1.5f};
        clip.constant.m_LoopBlendOrientation = c.loopBlendOrientation;
        float previous[7], current[7];
        SetValues(previous, 0.6f, 0.1f, 0.0f);
        SetValues(current, 0.8f, 0.3f, 0.2f);
        ClipTimeInput input;
        input.previousTime = 0.2f;
        input.time = 0.4f;
        input.removeStartOffset = c.removeStartOffset;
        MotionFrame frame;
        EvaluateClipMotion(clip.constant, input, previous, current, 7, frame, false);
        EXPECT_NEAR(frame.m_AngularVelocity.y, c.expectedAngularY, 2e-3f);
        EXPECT_NEAR(frame.m_AngularVelocity.x, 0.0f, 1e-6f);
        EXPECT_NEAR(frame.m_AngularVelocity.z, 0.0f, 1e-6f);
        EXPECT_EQ(frame.m_MotionXZWeight, 1.0f);
        EXPECT_NEAR(frame.m_MotionX.q.x, 0.0f, 1e-6f) << "the tilt is gone from the motion";
        if (c.removeStartOffset)
        {
            EXPECT_EQ(frame.m_MotionStartX.t.x, 0.0f);
            EXPECT_NEAR(frame.m_MotionX.t.x, 0.3f, 1e-5f) << "the motion starts at the origin";
        }
    }
}

TEST(RootMotionTest, LoopCyclesAddOrRemoveWholeLoops)
{
    xform start, stop, x;
    stop.t = float3(2.0f, 0.0f, 0.0f);
    stop.q = {0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)};
    x.t = float3(0.5f, 0.0f, 0.0f);
    const xform twice = ApplyLoopCycles(x, start, stop, 2.0f, 1.0f);
    const xform expected = XformMul(XformMul(stop, stop), x);
    EXPECT_NEAR(twice.t.x, expected.t.x, 1e-5f);
    EXPECT_NEAR(twice.t.z, expected.t.z, 1e-5f);
    EXPECT_NEAR(twice.q.y, expected.q.y, 1e-6f);
    const xform back = ApplyLoopCycles(twice, start, stop, -2.0f, 1.0f);
    EXPECT_NEAR(back.t.x, x.t.x, 1e-5f);
    EXPECT_NEAR(back.t.z, x.t.z, 1e-5f);
    EXPECT_EQ(XFormPower(stop, 0).t.x, 0.0f);
}
} // namespace
