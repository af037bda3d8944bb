#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using VeltaEngine::Vector2;
using VeltaEngine::Vector3;
using VeltaEngine::Vector4;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Exact component equality, +0 and -0 apart.
::testing::AssertionResult SameBits(const Vector3& actual, const Vector3& expected)
{
    if (std::signbit(actual.x) == std::signbit(expected.x) && actual.x == expected.x &&
        std::signbit(actual.y) == std::signbit(expected.y) && actual.y == expected.y &&
        std::signbit(actual.z) == std::signbit(expected.z) && actual.z == expected.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

template <typename Call>
void ExpectIndexOutOfRange(Call call)
{
    try
    {
        call();
        ADD_FAILURE() << "no exception";
    }
    catch (const Quenix::Thrown<System::IndexOutOfRangeException>&)
    {
    }
}
} // namespace

// The maths calls registered in a table of the fixture's own, so the script-side members that
// go through their wrappers reach the engine.
class Vector3EngineMembers : public ::testing::Test
{
protected:
    Vector3EngineMembers() { RegisterMathsInternalCalls(); }

private:
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};

TEST(Vector3, UnitLengthOfShortOrNaNVectorsIsZero)
{
    struct Case
    {
        Vector3 v;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{1e-6f, 0, 0}, {0, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}}, // a length of exactly 1e-5 is not above the threshold
        {{kNaN, 1, 0}, {0, 0, 0}},      {{2e-5f, 0, 0}, {1, 0, 0}},
        {{0, -3, 4}, {0, -0.6f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SameBits(Vector3::ToUnitLength(c.v), c.expected));
        EXPECT_TRUE(SameBits(c.v.GetUnitLengthCopy(), c.expected));
        Vector3 inPlace = c.v;
        inPlace.MakeUnitLength();
        EXPECT_TRUE(SameBits(inPlace, c.expected));
    }
}

TEST(Vector2, UnitLengthOfShortOrNaNVectorsIsZero)
{
    struct Case
    {
        Vector2 v;
        float x, y;
    };
    const Case cases[] = {{{3, 4}, 0.6f, 0.8f},
                          {{0, 0}, 0, 0},
                          {{1e-6f, 0}, 0, 0},
                          {{kNaN, 0}, 0, 0},
                          {{0, -2}, 0, -1}};
    for (const Case& c : cases)
    {
        const Vector2 unit = c.v.GetUnitLengthCopy();
        EXPECT_EQ(unit.x, c.x);
        EXPECT_EQ(unit.y, c.y);
        Vector2 inPlace = c.v;
        inPlace.MakeUnitLength();
        EXPECT_EQ(inPlace.x, c.x);
        EXPECT_EQ(inPlace.y, c.y);
    }
}

TEST(Vector3, EqualityOperatorComparesTheSquaredDistanceWithATinyThreshold)
{
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(5e-6f, 5e-6f, 0)); // squared distance 5e-11
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(1e-5f, 0, 0));    // 1e-10 is the threshold itself
    EXPECT_FALSE(Vector3(kNaN, 0, 0) == Vector3(kNaN, 0, 0));
    EXPECT_TRUE(Vector3(kNaN, 0, 0) != Vector3(kNaN, 0, 0));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2 + 5e-6f));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(1e-5f, 0));
    EXPECT_TRUE(Vector4(0, 0, 0, 0) == Vector4(5e-6f, 0, 0, 5e-6f));
    EXPECT_TRUE(Vector4(0, 0, 0, 0) != Vector4(0, 0, 0, 1e-5f));
}

TEST(Vector3, InterpolationClampsItsParameter)
{
    const Vector3 a(1, 2, 3), b(3, -2, 7);
    EXPECT_TRUE(SameBits(Vector3::Interpolate(a, b, -1), a));
    EXPECT_TRUE(SameBits(Vector3::Interpolate(a, b, 2), b));
    EXPECT_TRUE(SameBits(Vector3::Interpolate(a, b, 0.5f), Vector3(2, 0, 5)));
    const Vector2 p = Vector2::Interpolate(Vector2(0, 4), Vector2(2, 8), 7);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 8);
    const Vector2 q = Vector2::Interpolate(Vector2(0, 4), Vector2(2, 8), 0.5f);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 6);
}

TEST(Vector3, AngleToTheZeroVectorIsARightAngle)
{
    EXPECT_FLOAT_EQ(Vector3::AngleBetween(Vector3(1, 0, 0), Vector3(0, 0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::AngleBetween(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0f);
    EXPECT_EQ(Vector3::AngleBetween(Vector3(0, 3, 0), Vector3(0, 1, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Vector2::AngleBetween(Vector2(1, 0), Vector2(0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::AngleBetween(Vector2(1, 1), Vector2(0, 5)), 45.0f);
}

TEST(Vector3, StepTowardsMovesByAtMostTheStepAndLandsExactly)
{
    struct Case
    {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 20, {10, 0, 0}},
        {{1, 2, 3}, {1, 2, 3}, 0, {1, 2, 3}},
        {{0, 0, 0}, {0, 3, 4}, 2.5f, {0, 1.5f, 2}},
        {{0, 0, 0}, {10, 0, 0}, -1, {-1, 0, 0}}, // a negative step moves away
        {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, 1, {0.4f, 0.5f, 0.6f}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(Vector3::StepTowards(c.current, c.target, c.maxDelta), c.expected));
    const Vector3 lost = Vector3::StepTowards(Vector3(kNaN, 0, 0), Vector3(1, 1, 1), 1);
    EXPECT_TRUE(std::isnan(lost.x) && std::isnan(lost.y) && std::isnan(lost.z));
}

TEST(Vector3, ReflectOffMirrorsAtTheNormalWithoutNormalisingIt)
{
    EXPECT_TRUE(
        SameBits(Vector3::ReflectOff(Vector3(1, -1, 0), Vector3(0, 1, 0)), Vector3(1, 1, 0)));
    // A normal of length 2 scales the reflected part by 4.
    EXPECT_TRUE(
        SameBits(Vector3::ReflectOff(Vector3(1, -1, 0), Vector3(0, 2, 0)), Vector3(1, 7, 0)));
}

TEST(Vector3, CrossProductIsRightHanded)
{
    EXPECT_TRUE(SameBits(Vector3::CrossProduct(Vector3::RightAxis(), Vector3::UpAxis()),
                         Vector3::ForwardAxis()));
    EXPECT_TRUE(SameBits(Vector3::CrossProduct(Vector3::UpAxis(), Vector3::RightAxis()),
                         Vector3::BackAxis()));
}

TEST(Vector3, ComponentMinAndMaxFollowTheFloatMinimumAndMaximum)
{
    const Vector3 low = Vector3::ComponentMin(Vector3(kNaN, 1, 5), Vector3(1, kNaN, -5));
    EXPECT_EQ(low.x, 1);
    EXPECT_TRUE(std::isnan(low.y));
    EXPECT_EQ(low.z, -5);
    const Vector3 high = Vector3::ComponentMax(Vector3(kNaN, 1, 5), Vector3(1, kNaN, -5));
    EXPECT_EQ(high.x, 1);
    EXPECT_TRUE(std::isnan(high.y));
    EXPECT_EQ(high.z, 5);
}

TEST(Vector3, DistancesAndLengths)
{
    EXPECT_EQ(Vector3::DistanceBetween(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_EQ(Vector2::DistanceBetween(Vector2(-1, 1), Vector2(2, 5)), 5.0f);
    EXPECT_EQ(Vector4(1, 2, 2, 4).GetLength(), 5.0f);
    EXPECT_EQ(Vector3(2, 3, 6).GetLength(), 7.0f);
    Vector3 scaled(1, 2, 3);
    scaled.ScaleInPlace(Vector3(2, -1, 0.5f));
    EXPECT_TRUE(SameBits(scaled, Vector3(2, -2, 1.5f)));
}

TEST(Vector3, ComponentIndexOutsideTheVectorRaises)
{
    Vector2 v2(1, 2);
    Vector3 v3(1, 2, 3);
    Vector4 v4(1, 2, 3, 4);
    EXPECT_EQ(v3.GetByIndex(2), 3);
    EXPECT_EQ(v4.GetByIndex(3), 4);
    ExpectIndexOutOfRange([&] { v3.GetByIndex(3); });
    ExpectIndexOutOfRange([&] { v2.GetByIndex(-1); });
    ExpectIndexOutOfRange([&] { v3.GetByIndex(-1); });
    ExpectIndexOutOfRange([&] { v4.GetByIndex(-1); });
    ExpectIndexOutOfRange([&] { v2.SetByIndex(2, 9); });
    ExpectIndexOutOfRange([&] { v3.SetByIndex(3, 9); });
    ExpectIndexOutOfRange([&] { v4.SetByIndex(4, 9); });
    EXPECT_TRUE(SameBits(v3, Vector3(1, 2, 3)));
    EXPECT_EQ(v2.y, 2);
    EXPECT_EQ(v4.w, 4);
    v3.SetByIndex(1, 9);
    EXPECT_EQ(v3.y, 9);
}

TEST(Vector3, HashCodesCombineTheBitPatternsWithSignedShifts)
{
    struct Case
    {
        int actual, expected;
    };
    const Case cases[] = {
        {Vector2(1, 0).HashCode(), 1065353216},
        {Vector2(0, 1).HashCode(), -33554432},
        {Vector3(0, 0, 1).HashCode(), 0x3F800000 >> 2},
        {Vector3(0, 0, -1).HashCode(), int(0xEFE00000u)}, // the sign bit is copied in
        {Vector3(1, 1, 0).HashCode(), 0x3F800000 ^ int(0xFE000000u)},
        {Vector4(0, 0, 0, -2).HashCode(), int(0xE0000000u)},
        {Vector4(0, 0, 0, 0).HashCode(), 0},
        {Vector4(-0.0f, 0, 0, 0).HashCode(), int(0x80000000u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Vector3, ConversionsBetweenTheVectorTypes)
{
    const Vector2 v2 = Vector2::FromVector3(Vector3(1, 2, 3));
    EXPECT_EQ(v2.x, 1);
    EXPECT_EQ(v2.y, 2);
    EXPECT_TRUE(SameBits(Vector2::ToVector3(Vector2(4, 5)), Vector3(4, 5, 0)));
    const Vector4 a = Vector4::FromVector3(Vector3(1, 2, 3));
    const Vector4 b = Vector4::FromVector2(Vector2(1, 2));
    EXPECT_EQ(a.z, 3);
    EXPECT_EQ(a.w, 0);
    EXPECT_EQ(b.z, 0);
    EXPECT_TRUE(SameBits(Vector3(7, 8), Vector3(7, 8, 0)));
}

// The engine's vectors sum dot products, cross products and normalisations in the same order,
// so both sides give the same bits; a change to either order shows here.
TEST(Vector3, ArithmeticMatchesTheEngineBitForBit)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int trial = 0; trial < 2000; ++trial)
    {
        const Vector3f a(value(random), value(random), value(random) * 1e-7f);
        const Vector3f b(value(random), value(random) * 1e-3f, value(random));
        const Vector3 sa(a.x, a.y, a.z), sb(b.x, b.y, b.z);
        const auto same = [](const Vector3& s, const Vector3f& e)
        { return SameBits(s, Vector3(e.x, e.y, e.z)); };
        ASSERT_TRUE(same(Vector3::ToUnitLength(sa), NormalizeSafe(a))) << trial;
        ASSERT_TRUE(same(Vector3::CrossProduct(sa, sb), Cross(a, b))) << trial;
        ASSERT_TRUE(same(sa + sb * 0.25f, a + b * 0.25f)) << trial;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(Vector3::Dot(sa, sb)),
                  std::bit_cast<std::uint32_t>(Dot(a, b)))
            << trial;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(sa.GetLength()),
                  std::bit_cast<std::uint32_t>(Magnitude(a)))
            << trial;
    }
}

TEST(Vector3, ObjectEqualityNeedsTheSameTypeAndTakesNaNAsEqual)
{
    const Vector3 v(kNaN, 1, -0.0f);
    EXPECT_TRUE(v.EqualsObject(Quenix::Box(v)));
    EXPECT_TRUE(v.EqualsObject(Quenix::Box(Vector3(kNaN, 1, 0.0f)))); // -0 equals +0
    EXPECT_FALSE(v.EqualsObject(Quenix::Box(Vector3(kNaN, 1, 1e-30f))));
    EXPECT_FALSE(v.EqualsObject(Quenix::Box(Vector4(kNaN, 1, 0, 0))));
    EXPECT_FALSE(v.EqualsObject(Quenix::Box(Vector2(kNaN, 1))));
    EXPECT_FALSE(v.EqualsObject(nullptr));
    EXPECT_FALSE(v == v); // the operator never takes NaN as close

    const Vector2 p(kNaN, kNaN);
    EXPECT_TRUE(p.EqualsObject(Quenix::Box(p)));
    EXPECT_FALSE(p.EqualsObject(Quenix::Box(Vector3(kNaN, kNaN, 0))));
    const Vector4 q(1, 2, 3, kNaN);
    EXPECT_TRUE(q.EqualsObject(Quenix::Box(q)));
    EXPECT_FALSE(q.EqualsObject(Quenix::Box(Vector4(1, 2, 3, 4))));
    EXPECT_FALSE(q.EqualsObject(Quenix::Box(3.0f)));
}

TEST_F(Vector3EngineMembers, SlerpClampsItsParameterAndBlendsTheLength)
{
    const Vector3 a(2, 0, 0), b(0, 0, 4);
    EXPECT_TRUE(SameBits(Vector3::Slerp(a, b, 3), Vector3::Slerp(a, b, 1)));
    EXPECT_TRUE(SameBits(Vector3::Slerp(a, b, -3), a));
    const Vector3 halfway = Vector3::Slerp(a, b, 0.5f);
    EXPECT_NEAR(halfway.x, 3 * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(halfway.z, 3 * std::sqrt(0.5f), 1e-5f);
    EXPECT_TRUE(SameBits(Vector3::Slerp(Vector3(), b, 0.25f), Vector3(0, 0, 1)));
}

// The class record lists the instance members, so the runtime can run one on a boxed value,
// which changes the value inside the box.
TEST(Vector3, DescribedMembersRunOnABoxedValueInPlace)
{
    const Quenix::ClassInfo& vector3 = Vector3::StaticClass();
    EXPECT_STREQ(vector3.name, "Vector3");
    EXPECT_TRUE(vector3.IsValueType());
    EXPECT_EQ(vector3.valueSize, 12u);
    ASSERT_EQ(vector3.fieldCount, 3u);
    EXPECT_STREQ(vector3.fields[2].name, "z");

    const Quenix::MethodInfo* setByIndex = nullptr;
    for (std::uint32_t i = 0; i < vector3.methodCount; ++i)
        if (std::string(vector3.methods[i].name) == "SetByIndex")
            setByIndex = &vector3.methods[i];
    ASSERT_NE(setByIndex, nullptr);

    const Quenix::Ref<Quenix::Object> box = Quenix::Box(Vector3(1, 2, 3));
    int index = 2;
    float value = 9.0f;
    void* arguments[] = {&index, &value};
    setByIndex->invoker(static_cast<Quenix::Object*>(Quenix::BoxedValueAddress(box.Get())),
                        arguments);
    EXPECT_TRUE(SameBits(Quenix::Unbox<Vector3>(box), Vector3(1, 2, 9)));
}
