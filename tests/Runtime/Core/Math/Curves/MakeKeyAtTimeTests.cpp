#include "Runtime/Core/Math/Curves/MakeKeyAtTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MakeKeyAtTime, LiesOnTheHermiteSegmentWithItsSlope)
{
    const Keyframe left{0.0f, 0.0f, 0.0f, 0.0f};
    const Keyframe right{1.0f, 1.0f, 0.0f, 0.0f};
    // Smoothstep: value 3u^2 - 2u^3, slope 6u(1 - u).
    const Keyframe middle = MakeKeyAtTime(left, right, 0.5f);
    EXPECT_EQ(middle.time, 0.5f);
    EXPECT_EQ(middle.value, 0.5f);
    EXPECT_EQ(middle.inSlope, 1.5f);
    EXPECT_EQ(middle.outSlope, 1.5f);

    // A longer segment with slopes: left (2, 1, out 2), right (4, 5, in -1), at u = 0.25.
    // value = h00 * 1 + h10 * 4 + h01 * 5 + h11 * -2 with h00 = 0.84375, h10 = 0.140625,
    // h01 = 0.15625, h11 = -0.046875; slope = (-1.125 * 1 + 0.1875 * 2 * 2 + 1.125 * 5
    // + -0.3125 * 2 * -1) / 2.
    const Keyframe a{2.0f, 1.0f, 0.0f, 2.0f};
    const Keyframe b{4.0f, 5.0f, -1.0f, 0.0f};
    const Keyframe quarter = MakeKeyAtTime(a, b, 2.5f);
    EXPECT_FLOAT_EQ(quarter.value, 0.84375f + 0.5625f + 0.78125f + 0.09375f);
    EXPECT_FLOAT_EQ(quarter.inSlope, (-1.125f + 0.75f + 5.625f + 0.625f) / 2.0f);
    EXPECT_EQ(quarter.outSlope, quarter.inSlope);
}

TEST(MakeKeyAtTime, OutsideTheSegmentTakesTheNearerValueFlat)
{
    const Keyframe left{1.0f, 3.0f, 2.0f, 2.0f};
    const Keyframe right{2.0f, 7.0f, 2.0f, 2.0f};
    const Keyframe before = MakeKeyAtTime(left, right, 0.5f);
    EXPECT_EQ(before.time, 0.5f);
    EXPECT_EQ(before.value, 3.0f);
    EXPECT_EQ(before.inSlope, 0.0f);
    EXPECT_EQ(before.outSlope, 0.0f);
    const Keyframe after = MakeKeyAtTime(left, right, 2.5f);
    EXPECT_EQ(after.value, 7.0f);
    EXPECT_EQ(after.outSlope, 0.0f);
}

TEST(MakeKeyAtTime, TinySegmentsGetAVerticalSlope)
{
    const Keyframe left{1.0f, 0.0f, 0.0f, 0.0f};
    const Keyframe right{1.0000001f, 1.0f, 0.0f, 0.0f};
    const Keyframe key = MakeKeyAtTime(left, right, 1.0f);
    EXPECT_EQ(key.inSlope, 5729578.0f);
}

TEST(MakeKeyAtTime, SteppedComponentsHoldTheLeftValue)
{
    const KeyframeVec3 left{0.0f, Vector3f(1, 2, 3), Vector3f(), Vector3f(kInf, 0, 0)};
    const KeyframeVec3 right{1.0f, Vector3f(5, 6, 7), Vector3f(0, 0, kInf), Vector3f()};
    const KeyframeVec3 key = MakeKeyAtTime(left, right, 0.5f);
    EXPECT_EQ(key.value.x, 1.0f);
    EXPECT_EQ(key.value.y, 4.0f);
    EXPECT_EQ(key.value.z, 3.0f);
    EXPECT_EQ(key.inSlope, Vector3f(kInf, 6.0f, kInf));

    const Keyframe scalarLeft{0.0f, 2.0f, 0.0f, kInf};
    const Keyframe scalarRight{1.0f, 4.0f, 0.0f, 0.0f};
    const Keyframe scalar = MakeKeyAtTime(scalarLeft, scalarRight, 0.7f);
    EXPECT_EQ(scalar.value, 2.0f);
    EXPECT_EQ(scalar.outSlope, kInf);
}

TEST(MakeKeyAtTime, OneSteppedQuaternionComponentHoldsTheWholeValue)
{
    const Quaternionf zero(0, 0, 0, 0);
    const KeyframeQuat left{0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(0, kInf, 0, 0)};
    const KeyframeQuat right{1.0f, Quaternionf(1, 0, 0, 0), zero, zero};
    const KeyframeQuat key = MakeKeyAtTime(left, right, 0.5f);
    EXPECT_EQ(key.value, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(key.inSlope.y, kInf);
    EXPECT_EQ(key.inSlope.x, 1.5f); // the other components keep their Hermite slopes
    EXPECT_EQ(key.inSlope.w, -1.5f);
}
} // namespace
