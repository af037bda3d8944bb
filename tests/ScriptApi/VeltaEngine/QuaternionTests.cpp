#include "ScriptApi/VeltaEngine/Quaternion.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using VeltaEngine::Quaternion;
using VeltaEngine::Vector3;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

::testing::AssertionResult SameBits(const Quaternion& a, const Quaternionf& b)
{
    if (SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.x << " " << a.y << " " << a.z << " " << a.w << " vs "
                                         << b.x << " " << b.y << " " << b.z << " " << b.w;
}

Quaternion FromEngine(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}

// Rotations of any length: the product and the vector rotation take them as they are.
Quaternionf RandomQuaternion(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-1.5f, 1.5f);
    return Quaternionf(value(random), value(random), value(random), value(random));
}
} // namespace

// The maths calls registered in a table of the fixture's own, so the script-side members that
// go through their wrappers reach the engine.
class QuaternionEngineMembers : public ::testing::Test
{
protected:
    QuaternionEngineMembers() { RegisterMathsInternalCalls(); }

private:
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};

TEST(Quaternion, ProductWithTheIdentityIsExact)
{
    const Quaternion q(0.1f, -0.7f, 0.3f, 0.6f);
    EXPECT_TRUE(SameBits(Quaternion::Identity() * q, Quaternionf(q.x, q.y, q.z, q.w)));
    EXPECT_TRUE(SameBits(q * Quaternion::Identity(), Quaternionf(q.x, q.y, q.z, q.w)));
}

// The engine's product and vector rotation sum in the same order as the script side, so the
// two give the same bits; a change to either order shows here.
TEST(Quaternion, ProductAndRotationMatchTheEngineBitForBit)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial)
    {
        const Quaternionf a = RandomQuaternion(random);
        const Quaternionf b = RandomQuaternion(random);
        ASSERT_TRUE(SameBits(FromEngine(a) * FromEngine(b), a * b)) << trial;

        const Vector3f v(b.x * 10, b.y * -3, b.z);
        const Vector3 rotated = FromEngine(a) * Vector3(v.x, v.y, v.z);
        const Vector3f expected = RotateVectorByQuat(a, v);
        ASSERT_TRUE(SameBits(rotated.x, expected.x) && SameBits(rotated.y, expected.y) &&
                    SameBits(rotated.z, expected.z))
            << trial;
    }
}

TEST(Quaternion, RotatesVectorsByTheRightHandRule)
{
    const float s = std::sqrt(0.5f);
    const Vector3 turned = Quaternion(0, 0, s, s) * Vector3(1, 0, 0); // a quarter turn about z
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.y, 1, 1e-6f);
    EXPECT_EQ(turned.z, 0);
}

TEST(Quaternion, EqualityIsADotProductAboveTheThreshold)
{
    // Dot 0.9999995 (a small turn) counts as equal; the opposite sign is not, although it is the
    // same rotation.
    const float angle = 2.0f * std::acos(0.9999995f);
    const Quaternion turned(std::sin(angle / 2), 0, 0, std::cos(angle / 2));
    ASSERT_GT(Quaternion::Dot(Quaternion::Identity(), turned), 0.999999f);
    EXPECT_TRUE(Quaternion::Identity() == turned);
    const Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    const Quaternion minusQ(-0.5f, -0.5f, -0.5f, -0.5f);
    EXPECT_FALSE(q == minusQ);
    EXPECT_TRUE(q != minusQ);
    EXPECT_FALSE(Quaternion::Identity() == Quaternion(0, std::sin(0.01f), 0, std::cos(0.01f)));

    const Quaternion broken(kNaN, 0, 0, 1);
    EXPECT_FALSE(broken == broken);
    EXPECT_TRUE(broken != broken);
}

TEST(Quaternion, MakePositiveWrapsAnglesJustOutsideTheCircle)
{
    struct Case
    {
        float degrees, expected;
    };
    const Case cases[] = {
        {-0.01f, -0.01f + 360.0f},
        {359.999f, 359.999f - 360.0f},
        {-0.005f, -0.005f},
        {359.99f, 359.99f},
        {-90.0f, 270.0f},
        {400.0f, 40.0f},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Vector3 wrapped = Quaternion::Internal_MakePositive(Vector3(c.degrees, 0, c.degrees));
        EXPECT_EQ(wrapped.x, c.expected) << c.degrees;
        EXPECT_EQ(wrapped.z, c.expected) << c.degrees;
        EXPECT_EQ(wrapped.y, 0.0f);
    }
    EXPECT_TRUE(std::isnan(Quaternion::Internal_MakePositive(Vector3(kNaN, 0, 0)).x));
}

TEST(Quaternion, HashCodeCombinesTheBitPatterns)
{
    EXPECT_EQ(Quaternion::Identity().GetHashCode(), 0x3F800000 >> 1);
    EXPECT_EQ(Quaternion(0, 0, 0, -1).GetHashCode(), int(0xDFC00000u));
    EXPECT_EQ(Quaternion(1, 1, 0, 0).GetHashCode(), 0x3F800000 ^ int(0xFE000000u));
    EXPECT_EQ(Quaternion().GetHashCode(), 0);
}

TEST(Quaternion, ObjectEqualityNeedsABoxedQuaternion)
{
    const Quaternion q(0.5f, kNaN, 0.5f, 0.5f);
    EXPECT_TRUE(q.Equals(Quenix::Box(q)));
    EXPECT_FALSE(q.Equals(Quenix::Box(VeltaEngine::Vector4(0.5f, kNaN, 0.5f, 0.5f))));
    EXPECT_FALSE(q.Equals(Quenix::Box(Quaternion(0.5f, 0, 0.5f, 0.5f))));
    EXPECT_FALSE(q.Equals(nullptr));
}

TEST_F(QuaternionEngineMembers, EulerDegreesComeBackInTheFirstTurn)
{
    struct Case
    {
        Vector3 degrees, expected;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 400}, {0, 0, 40}},
    };
    for (const Case& c : cases)
    {
        const Vector3 back = Quaternion::FromEulerDegrees(c.degrees).GetEulerDegrees();
        EXPECT_NEAR(back.x, c.expected.x, 1e-3f) << c.degrees.x;
        EXPECT_NEAR(back.y, c.expected.y, 1e-3f) << c.degrees.y;
        EXPECT_NEAR(back.z, c.expected.z, 1e-3f) << c.degrees.z;
    }
    Quaternion q;
    q.SetEulerDegrees(Vector3(0, 90, 0));
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    const Quaternion same = Quaternion::FromEulerDegrees(0, 90, 0);
    EXPECT_TRUE(SameBits(same, Quaternionf(q.x, q.y, q.z, q.w)));
}

TEST_F(QuaternionEngineMembers, EulerDegreesOfTheZeroQuaternionAreZero)
{
    const Vector3 degrees = Quaternion(0, 0, 0, 0).GetEulerDegrees();
    EXPECT_EQ(degrees.x, 0.0f);
    EXPECT_EQ(degrees.y, 0.0f);
    EXPECT_EQ(degrees.z, 0.0f);
}

TEST_F(QuaternionEngineMembers, LookRotationDefaultsUpToTheYAxis)
{
    const Quaternion q = Quaternion::LookRotation(Vector3(3, 0, 0));
    EXPECT_TRUE(q == Quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    EXPECT_TRUE(SameBits(q,
                         [&]
                         {
                             const Quaternion withUp =
                                 Quaternion::LookRotation(Vector3(3, 0, 0), Vector3::UpAxis());
                             return Quaternionf(withUp.x, withUp.y, withUp.z, withUp.w);
                         }()));

    ScopedLogCapture capture;
    EXPECT_TRUE(SameBits(Quaternion::LookRotation(Vector3::Zero()), Quaternionf::identity));
    EXPECT_TRUE(capture.Contains("Look rotation viewing vector is zero"));
}

TEST_F(QuaternionEngineMembers, InterpolationsClampAndInverseConjugates)
{
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::FromEulerDegrees(0, 90, 0);
    const auto engine = [](const Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); };
    EXPECT_TRUE(SameBits(Quaternion::Slerp(a, b, 5), engine(Quaternion::Slerp(a, b, 1))));
    EXPECT_TRUE(SameBits(Quaternion::Lerp(a, b, -5), engine(a)));
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::FromEulerDegrees(0, 45, 0));
    EXPECT_TRUE(Quaternion::Lerp(a, b, 0.5f) == Quaternion::FromEulerDegrees(0, 45, 0));
    EXPECT_TRUE(SameBits(Quaternion::Inverse(Quaternion(1, -2, 3, 4)), Quaternionf(-1, 2, -3, 4)));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3(0, 0, 1), Vector3(2, 0, 0)) == b);
    EXPECT_TRUE(
        SameBits(Quaternion::FromToRotation(Vector3(), Vector3(1, 0, 0)), Quaternionf::identity));
}
