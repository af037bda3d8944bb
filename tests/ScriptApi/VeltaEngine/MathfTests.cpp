#include "ScriptApi/VeltaEngine/Mathf.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using VeltaEngine::Mathf;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

std::uint32_t BitsOf(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}
} // namespace

// The maths calls registered in a table of the fixture's own, so the script-side members that
// go through their wrappers reach the engine.
class MathfEngineMembers : public ::testing::Test
{
protected:
    MathfEngineMembers() { RegisterMathsInternalCalls(); }

private:
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};

TEST(Mathf, MinPositiveFloatIsTheSmallestNormalFloat)
{
    EXPECT_EQ(BitsOf(Mathf::MinPositiveFloat), 0x00800000u);
    EXPECT_EQ(BitsOf(VeltaEngine::FloatLimits::MinDenormal), 0x00000001u);
}

TEST(Mathf, RoundingSendsHalvesToTheEvenNeighbour)
{
    struct Case
    {
        float value;
        int expected;
    };
    const Case cases[] = {{2.5f, 2},   {3.5f, 4},   {-2.5f, -2},      {-3.5f, -4},
                          {-2.6f, -3}, {2.4f, 2},   {0.5f, 0},        {1.5f, 2},
                          {-0.5f, 0},  {-1.5f, -2}, {0.49999997f, 0}, {8388609.0f, 8388609},
                          {-0.4f, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::RoundInt(c.value), c.expected) << c.value;
        EXPECT_EQ(Mathf::RoundFloat(c.value), float(c.expected)) << c.value;
    }
    EXPECT_TRUE(std::isnan(Mathf::RoundFloat(kNaN)));
}

TEST(Mathf, ConversionsToIntSaturateAndGiveZeroForNaN)
{
    struct Case
    {
        float value;
        int ceil, floor, round;
    };
    const Case cases[] = {
        {1.5f, 2, 1, 2},
        {-1.5f, -1, -2, -2},
        {kNaN, 0, 0, 0},
        {3e9f, kIntMax, kIntMax, kIntMax},
        {-3e9f, kIntMin, kIntMin, kIntMin},
        {std::numeric_limits<float>::infinity(), kIntMax, kIntMax, kIntMax},
        {-2147483648.0f, kIntMin, kIntMin, kIntMin},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::CeilInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(Mathf::FloorInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::RoundInt(c.value), c.round) << c.value;
    }
}

TEST(Mathf, AbsIntOfTheMostNegativeIntIsItself)
{
    EXPECT_EQ(Mathf::AbsInt(kIntMin), kIntMin);
    EXPECT_EQ(Mathf::AbsInt(-7), 7);
    EXPECT_EQ(BitsOf(Mathf::AbsFloat(-0.0f)), 0u);
}

TEST(Mathf, SignOfCountsZerosAsPositiveAndNaNAsNegative)
{
    EXPECT_EQ(Mathf::SignOf(0.0f), 1.0f);
    EXPECT_EQ(Mathf::SignOf(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::SignOf(kNaN), -1.0f);
    EXPECT_EQ(Mathf::SignOf(-1e-30f), -1.0f);
}

TEST(Mathf, ComparisonsWithNaNAreFalse)
{
    EXPECT_EQ(Mathf::MinFloat(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Mathf::MinFloat(1.0f, kNaN)));
    EXPECT_EQ(Mathf::MaxFloat(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Mathf::MaxFloat(1.0f, kNaN)));
    EXPECT_TRUE(std::isnan(Mathf::ClampFloat(kNaN, 0.0f, 1.0f)));
    EXPECT_EQ(Mathf::ClampFloat(5.0f, kNaN, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::ClampFloat(5.0f, 0.0f, kNaN), 5.0f);
    EXPECT_TRUE(std::isnan(Mathf::ClampUnit(kNaN)));
    EXPECT_TRUE(std::isnan(Mathf::Interpolate(2.0f, 4.0f, kNaN)));
}

TEST(Mathf, ClampsTestTheLowerBoundFirst)
{
    EXPECT_EQ(Mathf::ClampInt(5, 10, 0), 10);
    EXPECT_EQ(Mathf::ClampFloat(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::MinInt(3, 3), 3);
    EXPECT_EQ(Mathf::MaxInt(-3, 4), 4);
}

TEST(Mathf, InterpolationClampsItsParameter)
{
    struct Case
    {
        float a, b, t, expected;
    };
    const Case cases[] = {{2, 4, -1, 2}, {2, 4, 7, 4}, {2, 4, 0.5f, 3}, {4, 2, 0.25f, 3.5f}};
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Interpolate(c.a, c.b, c.t), c.expected) << c.t;

    const Case inverse[] = {
        {3, 3, 100, 0}, {0, 10, 15, 1}, {0, 10, -5, 0}, {0, 10, 2.5f, 0.25f}, {10, 0, 2.5f, 0.75f}};
    for (const Case& c : inverse)
        EXPECT_EQ(Mathf::InverseInterpolate(c.a, c.b, c.t), c.expected) << c.t;
}

TEST(Mathf, StepTowardsStopsOnTheTarget)
{
    EXPECT_EQ(Mathf::StepTowards(0, 10, 10), 10.0f);
    EXPECT_EQ(Mathf::StepTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::StepTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(Mathf::StepTowards(0, 10, -3), -3.0f); // a negative step moves away
    EXPECT_EQ(Mathf::StepTowards(0.1f, 0.3f, 1), 0.3f);
}

TEST(Mathf, NearlyEqualIsRelativeWithATinyAbsoluteFloor)
{
    EXPECT_TRUE(Mathf::NearlyEqual(1.0f, 1.0000005f));
    EXPECT_FALSE(Mathf::NearlyEqual(1.0f, 1.000002f));
    EXPECT_TRUE(Mathf::NearlyEqual(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::NearlyEqual(0.0f, 1e-37f)); // the floor is 8 * 1.17549435e-38
    EXPECT_TRUE(Mathf::NearlyEqual(0.0f, 9e-38f));
    EXPECT_FALSE(Mathf::NearlyEqual(kNaN, kNaN));
}

TEST(Mathf, LogBaseOfAZeroQuotientIsPositiveZero)
{
    const float zero = Mathf::LogBase(1.0f, 0.5f);
    EXPECT_EQ(BitsOf(zero), 0u);
    EXPECT_EQ(Mathf::LogBase(8.0f, 2.0f), 3.0f);
    EXPECT_EQ(Mathf::LogBase(0.25f, 2.0f), -2.0f);
}

TEST(Mathf, WrapToLengthKeepsTheResultInTheFirstPeriod)
{
    EXPECT_EQ(Mathf::WrapToLength(7.0f, 3.0f), 1.0f);
    EXPECT_EQ(Mathf::WrapToLength(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::WrapToLength(3.0f, 3.0f), 0.0f);
}

TEST(Mathf, DampTowardsStopsOnATargetThatAStepWouldPass)
{
    // Moving fast towards the target, one long step would carry the value beyond it.
    float velocity = 1000.0f;
    EXPECT_EQ(Mathf::DampTowards(0.0f, 10.0f, velocity, 0.1f, 1000.0f, 1.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = -1000.0f;
    EXPECT_EQ(Mathf::DampTowards(5.0f, -2.0f, velocity, 0.1f, 1000.0f, 1.0f), -2.0f);
    EXPECT_EQ(velocity, 0.0f);

    // Standing on the target stays there.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::DampTowards(4.0f, 4.0f, velocity, 0.3f, 10.0f, 0.02f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, DampTowardsApproachesWithoutOvershootAndHonoursTheSpeedLimit)
{
    float position = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        const float next = Mathf::DampTowards(position, 10.0f, velocity, 0.3f, 1000.0f, 1.0f / 60);
        ASSERT_GE(next, position);
        ASSERT_LE(next, 10.0f);
        position = next;
    }
    EXPECT_NEAR(position, 10.0f, 0.01f);

    // At most maxSpeed * smoothTime of the distance is taken up at once.
    position = 0.0f;
    velocity = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
        position = Mathf::DampTowards(position, 100.0f, velocity, 0.5f, 2.0f, 1.0f / 60);
    EXPECT_LT(position, 2.5f);
    EXPECT_GT(position, 1.0f);
}

TEST(Mathf, DampTowardsTakesAZeroSmoothTimeAsTheMinimum)
{
    float v1 = 0.0f, v2 = 0.0f;
    EXPECT_EQ(Mathf::DampTowards(0, 1, v1, 0.0f, 1e9f, 1e-5f),
              Mathf::DampTowards(0, 1, v2, 0.0001f, 1e9f, 1e-5f));
    EXPECT_EQ(v1, v2);
}

TEST_F(MathfEngineMembers, GammaToLinearSpaceIsComputedByTheEngine)
{
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404114f, 1e-7f);
}

TEST(Mathf, ArrayExtremesKeepTheFirstElementAgainstNaN)
{
    using Quenix::Array;
    EXPECT_EQ(Mathf::MinOfArray(Array<float>::New(0)), 0.0f);
    EXPECT_EQ(Mathf::MaxOfArray(Array<float>::New(0)), 0.0f);
    EXPECT_TRUE(std::isnan(Mathf::MinOfArray(Array<float>::Of({kNaN, 1.0f}))));
    EXPECT_EQ(Mathf::MinOfArray(Array<float>::Of({1.0f, kNaN, 0.0f})), 0.0f);
    EXPECT_EQ(Mathf::MaxOfArray(Array<float>::Of({1.0f, kNaN, 3.0f, -2.0f})), 3.0f);
    EXPECT_TRUE(std::isnan(Mathf::MaxOfArray(Array<float>::Of({kNaN, 5.0f}))));
    EXPECT_THROW(Mathf::MinOfArray(Array<float>()), Quenix::Thrown<System::NullReferenceException>);
    EXPECT_THROW(Mathf::MaxOfArray(Array<float>()), Quenix::Thrown<System::NullReferenceException>);
}
