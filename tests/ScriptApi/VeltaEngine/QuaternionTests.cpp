#include "ScriptApi/VeltaEngine/Quaternion.h"

#include "Platform/Quenix/Box.h"
#include "Runtime/Core/Math/Quaternion.h"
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
