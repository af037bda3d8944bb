#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"

#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallNames.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

::testing::AssertionResult SameBits(const Quaternionf& a, const Quaternionf& b)
{
    if (SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.x << " " << a.y << " " << a.z << " " << a.w << " vs "
                                         << b.x << " " << b.y << " " << b.z << " " << b.w;
}

::testing::AssertionResult SameBits(const Vector3f& a, const Vector3f& b)
{
    if (SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}

Quaternionf LookRotation(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf result(9, 9, 9, 9);
    Quaternion_INTERNAL_CALL_LookRotation(&forward, &up, &result);
    return result;
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf result;
    Quaternion_INTERNAL_CALL_Lerp(&a, &b, t, &result);
    return result;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf result;
    Quaternion_INTERNAL_CALL_Slerp(&a, &b, t, &result);
    return result;
}

Vector3f VectorSlerp(const Vector3f& a, const Vector3f& b, float t)
{
    Vector3f result;
    Vector3_INTERNAL_CALL_Slerp(&a, &b, t, &result);
    return result;
}

const Quaternionf kQuarterTurnAboutY(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
} // namespace

TEST(MathsInternalCalls, TheFamilyRegistersItsElevenNames)
{
    const std::set<std::string> expected = {
        "VeltaEngine.Vector3::INTERNAL_CALL_Slerp",
        "VeltaEngine.Quaternion::INTERNAL_CALL_FromToRotation",
        "VeltaEngine.Quaternion::INTERNAL_CALL_LookRotation",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Slerp",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Lerp",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Inverse",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
        "VeltaEngine.Matrix4x4::INTERNAL_CALL_Inverse",
        "VeltaEngine.Matrix4x4::INTERNAL_CALL_TRS",
        "VeltaEngine.Mathf::GammaToLinearSpace",
    };
    std::set<std::string> names;
    for (std::size_t i = 0; i < kMathsInternalCallCount; ++i)
    {
        EXPECT_NE(kMathsInternalCalls[i].function, nullptr) << kMathsInternalCalls[i].name;
        names.insert(kMathsInternalCalls[i].name);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(kMathsInternalCallCount, expected.size());
    // The same names as the script API's list for the family.
    for (const InternalCallFamilyNames& family : InternalCallNamesByFamily())
    {
        if (family.family != InternalCallFamily::Maths)
            continue;
        EXPECT_EQ(std::set<std::string>(family.names.begin(), family.names.end()), expected);
    }

    // Registered in a table of the test's own, every call resolves by the signature text its
    // script-side wrapper asks with, and nothing is refused.
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    RegisterMathsInternalCalls();
    EXPECT_EQ(table.Count(), expected.size());
    EXPECT_EQ(table.RefusedCount(), 0u);
    const char* const signatures[] = {
        "VeltaEngine.Vector3::INTERNAL_CALL_Slerp(VeltaEngine.Vector3&,VeltaEngine.Vector3&,System."
        "Single,VeltaEngine.Vector3&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_FromToRotation(VeltaEngine.Vector3&,VeltaEngine."
        "Vector3&,VeltaEngine.Quaternion&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_LookRotation(VeltaEngine.Vector3&,VeltaEngine."
        "Vector3&,VeltaEngine.Quaternion&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Slerp(VeltaEngine.Quaternion&,VeltaEngine."
        "Quaternion&,System.Single,VeltaEngine.Quaternion&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Lerp(VeltaEngine.Quaternion&,VeltaEngine."
        "Quaternion&,System.Single,VeltaEngine.Quaternion&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Inverse(VeltaEngine.Quaternion&,VeltaEngine."
        "Quaternion&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(VeltaEngine.Quaternion&,"
        "VeltaEngine.Vector3&)",
        "VeltaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(VeltaEngine.Vector3&,"
        "VeltaEngine.Quaternion&)",
        "VeltaEngine.Matrix4x4::INTERNAL_CALL_Inverse(VeltaEngine.Matrix4x4&,VeltaEngine."
        "Matrix4x4&)",
        "VeltaEngine.Matrix4x4::INTERNAL_CALL_TRS(VeltaEngine.Vector3&,VeltaEngine.Quaternion&,"
        "VeltaEngine.Vector3&,VeltaEngine.Matrix4x4&)",
        "VeltaEngine.Mathf::GammaToLinearSpace(System.Single)",
    };
    std::set<const void*> resolved;
    for (const char* signature : signatures)
    {
        const void* function = table.Resolve(signature);
        EXPECT_NE(function, nullptr) << signature;
        resolved.insert(function);
    }
    EXPECT_EQ(resolved.size(), expected.size());
}

TEST(MathsInternalCalls, LookRotationOfAZeroDirectionLogsAndGivesTheIdentity)
{
    ScopedLogCapture capture;
    EXPECT_TRUE(
        SameBits(LookRotation(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), Quaternionf::identity));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeLog);

    EXPECT_TRUE(
        SameBits(LookRotation(Vector3f(1e-6f, 0, 0), Vector3f(0, 1, 0)), Quaternionf::identity));
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(MathsInternalCalls, LookRotationAlongUpTurnsZOntoForwardWithoutAMessage)
{
    ScopedLogCapture capture;
    const Quaternionf q = LookRotation(Vector3f(0, 3, 0), Vector3f(0, 1, 0));
    const Vector3f turnedZ = RotateVectorByQuat(q, Vector3f::zAxis);
    EXPECT_NEAR(turnedZ.x, 0, 1e-6f);
    EXPECT_NEAR(turnedZ.y, 1, 1e-6f);
    EXPECT_NEAR(turnedZ.z, 0, 1e-6f);
    EXPECT_NEAR(Magnitude(q), 1, 1e-6f);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(MathsInternalCalls, LookRotationBuildsTheFrameOfForwardAndUp)
{
    const Quaternionf q = LookRotation(Vector3f(2, 0, 0), Vector3f(0, 5, 0));
    Quaternionf expected;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(2, 0, 0), Vector3f(0, 5, 0), &expected));
    EXPECT_TRUE(SameBits(q, expected));
    EXPECT_TRUE(CompareApproximately(q, kQuarterTurnAboutY, 1e-6f));
}

TEST(MathsInternalCalls, InterpolationsClampTheirParameter)
{
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = kQuarterTurnAboutY;
    EXPECT_TRUE(SameBits(Slerp(a, b, 2), Slerp(a, b, 1)));
    EXPECT_TRUE(SameBits(Slerp(a, b, -1), Slerp(a, b, 0)));
    EXPECT_TRUE(SameBits(Lerp(a, b, 2), Lerp(a, b, 1)));
    EXPECT_TRUE(SameBits(Lerp(a, b, -1), a));
    EXPECT_TRUE(SameBits(VectorSlerp(Vector3f(1, 0, 0), Vector3f(0, 0, 2), 7),
                         VectorSlerp(Vector3f(1, 0, 0), Vector3f(0, 0, 2), 1)));
    EXPECT_TRUE(SameBits(VectorSlerp(Vector3f(1, 0, 0), Vector3f(0, 0, 2), -3), Vector3f(1, 0, 0)));
}

TEST(MathsInternalCalls, InterpolationsFollowTheArcAndTheLength)
{
    const Vector3f halfway = VectorSlerp(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5f);
    EXPECT_NEAR(halfway.x, std::sqrt(2.0f), 1e-5f); // length 2, at 45 degrees
    EXPECT_NEAR(halfway.y, std::sqrt(2.0f), 1e-5f);
    // Short vectors blend linearly.
    EXPECT_TRUE(
        SameBits(VectorSlerp(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0)));

    const Quaternionf middle = Slerp(Quaternionf::identity, kQuarterTurnAboutY, 0.5f);
    EXPECT_NEAR(middle.y, std::sin(3.14159265f / 8), 1e-6f);
    EXPECT_NEAR(middle.w, std::cos(3.14159265f / 8), 1e-6f);
}

TEST(MathsInternalCalls, LerpBlendsWithTheNearerSignOfTheSecondRotation)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_TRUE(CompareApproximately(Lerp(q, -q, 0.5f), q, 1e-6f));
    const Quaternionf middle = Lerp(Quaternionf::identity, kQuarterTurnAboutY, 0.5f);
    EXPECT_NEAR(Magnitude(middle), 1.0f, 1e-6f);
    EXPECT_NEAR(middle.y, std::sin(3.14159265f / 8), 1e-6f);
    // A zero blend has no direction: the division gives NaN.
    const Quaternionf lost = Lerp(Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0), 0.5f);
    EXPECT_TRUE(std::isnan(lost.w));
}

TEST(MathsInternalCalls, InverseFlipsTheSignsOfTheVectorPart)
{
    Quaternionf result;
    const Quaternionf identity = Quaternionf::identity;
    Quaternion_INTERNAL_CALL_Inverse(&identity, &result);
    EXPECT_TRUE(SameBits(result, Quaternionf(-0.0f, -0.0f, -0.0f, 1.0f)));
    const Quaternionf longer(1, -2, 3, 4); // not normalised: only the conjugate
    Quaternion_INTERNAL_CALL_Inverse(&longer, &result);
    EXPECT_TRUE(SameBits(result, Quaternionf(-1, 2, -3, 4)));
}

TEST(MathsInternalCalls, EulerConversionsUseTheYThenXThenZOrder)
{
    const Vector3f radians(0.3f, -1.1f, 2.0f);
    Quaternionf q;
    Quaternion_INTERNAL_CALL_Internal_FromEulerRad(&radians, &q);
    const Quaternionf qx(std::sin(0.15f), 0, 0, std::cos(0.15f));
    const Quaternionf qy(0, std::sin(-0.55f), 0, std::cos(-0.55f));
    const Quaternionf qz(0, 0, std::sin(1.0f), std::cos(1.0f));
    EXPECT_TRUE(CompareApproximately(q, qy * qx * qz, 1e-6f));

    // Back through a longer quaternion: it is normalised first.
    const Quaternionf doubled = q * 2.0f;
    Vector3f back;
    Quaternion_INTERNAL_CALL_Internal_ToEulerRad(&doubled, &back);
    EXPECT_TRUE(CompareApproximately(back, radians, 1e-5f));
}

TEST(MathsInternalCalls, EulerAnglesOfAZeroQuaternionAreZero)
{
    const Quaternionf zero(0, 0, 0, 0);
    Vector3f radians(9, 9, 9);
    Quaternion_INTERNAL_CALL_Internal_ToEulerRad(&zero, &radians);
    EXPECT_EQ(radians.x, 0.0f);
    EXPECT_EQ(radians.y, 0.0f);
    EXPECT_EQ(radians.z, 0.0f);
}

TEST(MathsInternalCalls, FromToRotationOfAShortVectorIsTheIdentity)
{
    Quaternionf result;
    const Vector3f shortVector(1e-6f, 0, 0), x(1, 0, 0), z(0, 0, 5);
    Quaternion_INTERNAL_CALL_FromToRotation(&shortVector, &x, &result);
    EXPECT_TRUE(SameBits(result, Quaternionf::identity));
    Quaternion_INTERNAL_CALL_FromToRotation(&x, &shortVector, &result);
    EXPECT_TRUE(SameBits(result, Quaternionf::identity));
    Quaternion_INTERNAL_CALL_FromToRotation(&z, &x, &result);
    EXPECT_TRUE(CompareApproximately(result, kQuarterTurnAboutY, 1e-6f));
}

TEST(MathsInternalCalls, InverseOfASingularMatrixIsAllZero)
{
    float m[16];
    Matrix4x4f source;
    source.SetTRS(Vector3f(1, 2, 3), kQuarterTurnAboutY, Vector3f(2, 2, 2));
    std::memcpy(m, source.m_Data, sizeof(m));
    m[4] = m[5] = m[6] = m[7] = 0.0f; // column 1 gone
    float result[16];
    std::memset(result, 0xFF, sizeof(result));
    Matrix4x4_INTERNAL_CALL_Inverse(m, result);
    for (float e : result)
        EXPECT_TRUE(SameBits(e, 0.0f));
}

TEST(MathsInternalCalls, MatricesNeedOnlyTheAlignmentOfAFloat)
{
    // Script values need not sit on 16-byte boundaries; inputs and results may be anywhere, and
    // give the same bits as at the engine's alignment.
    alignas(16) float storage[56] = {};
    float* source = storage + 1;
    float* result = storage + 19;
    float* aligned = storage + 36;
    Matrix4x4f expected;
    expected.SetTRS(Vector3f(1, 2, 3), kQuarterTurnAboutY, Vector3f(1, 2, 4));
    std::memcpy(source, expected.m_Data, sizeof(expected.m_Data));
    Matrix4x4_INTERNAL_CALL_Inverse(source, result);
    Matrix4x4f inverse;
    ASSERT_TRUE(expected.InvertFull(inverse));
    EXPECT_EQ(std::memcmp(result, inverse.m_Data, sizeof(inverse.m_Data)), 0);

    const Vector3f position(1, 2, 3), scale(1, 2, 4);
    Matrix4x4_INTERNAL_CALL_TRS(&position, &kQuarterTurnAboutY, &scale, result);
    EXPECT_EQ(std::memcmp(result, expected.m_Data, sizeof(expected.m_Data)), 0);
    Matrix4x4_INTERNAL_CALL_TRS(&position, &kQuarterTurnAboutY, &scale, aligned);
    EXPECT_EQ(std::memcmp(aligned, expected.m_Data, sizeof(expected.m_Data)), 0);
}

TEST(MathsInternalCalls, TranslationRotationScaleDoesNotNormaliseTheRotation)
{
    // (0, 1, 0, 1) is a quarter turn about y of length sqrt(2); unnormalised its matrix scales
    // by 2 besides turning.
    const Vector3f position(1, 2, 3), scale(2, 3, 4);
    const Quaternionf longQuarterTurn(0, 1, 0, 1);
    float result[16];
    Matrix4x4_INTERNAL_CALL_TRS(&position, &longQuarterTurn, &scale, result);
    const float expected[16] = {-2, 0, -4, 0, 0, 3, 0, 0, 8, 0, -4, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(result[i], expected[i]) << i;
}

TEST(MathsInternalCalls, GammaToLinearSpaceFollowsTheSrgbCurve)
{
    struct Case
    {
        float value, expected;
    };
    const Case cases[] = {
        {0.04045f, 0.04045f / 12.92f},
        {-1.0f, -1.0f / 12.92f},
        {0.5f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f)},
        {0.9999999f, std::pow((0.9999999f + 0.055f) / 1.055f, 2.4f)},
        {1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(Mathf_GammaToLinearSpace(c.value), c.expected)) << c.value;
    EXPECT_TRUE(std::isnan(Mathf_GammaToLinearSpace(kNaN)));
    EXPECT_NEAR(Mathf_GammaToLinearSpace(0.5f), 0.21404114f, 1e-7f);
}
