#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Geometry>

#include <cmath>
#include <random>

namespace
{
constexpr float kPI = 3.14159265358979f;

Eigen::Quaternionf ToEigen(const Quaternionf& q)
{
    return Eigen::Quaternionf(q.w, q.x, q.y, q.z);
}

Quaternionf RandomRotation(std::mt19937& random)
{
    std::normal_distribution<float> value;
    return Normalize(Quaternionf(value(random), value(random), value(random), value(random)));
}

// Equal as rotations: q and -q are the same rotation.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    const Quaternionf aligned = Dot(a, b) < 0.0f ? -b : b;
    EXPECT_TRUE(CompareApproximately(a, aligned, tolerance))
        << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << aligned.x << " " << aligned.y
        << " " << aligned.z << " " << aligned.w;
}
} // namespace

TEST(Quaternion, HamiltonProductMatchesReference)
{
    std::mt19937 random(1);
    const Quaternionf a = RandomRotation(random);
    const Quaternionf b = RandomRotation(random);
    const Eigen::Quaternionf expected = ToEigen(a) * ToEigen(b);
    const Quaternionf product = a * b;
    EXPECT_TRUE(CompareApproximately(
        product, Quaternionf(expected.x(), expected.y(), expected.z(), expected.w()), 1e-6f));
}

TEST(Quaternion, ProductRotatesByTheRightOperandFirst)
{
    const Quaternionf aboutX(std::sin(kPI / 4), 0, 0, std::cos(kPI / 4));
    const Quaternionf aboutZ(0, 0, std::sin(kPI / 4), std::cos(kPI / 4));
    // x axis: about z first gives y, then about x gives z.
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(aboutX * aboutZ, Vector3f(1, 0, 0)),
                                     Vector3f(0, 0, 1), 1e-6f));
}

TEST(Quaternion, ToMatrixMatchesReference)
{
    std::mt19937 random(2);
    for (int trial = 0; trial < 10; ++trial)
    {
        const Quaternionf q = RandomRotation(random);
        Matrix3x3f m3;
        Matrix4x4f m4;
        QuaternionToMatrix3x3(q, m3);
        QuaternionToMatrix4x4(q, m4);
        const Eigen::Matrix3f expected = ToEigen(q).toRotationMatrix();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                EXPECT_NEAR(m3(row, column), expected(row, column), 1e-6f);
                EXPECT_EQ(m4(row, column), m3(row, column));
            }
        EXPECT_EQ(m4.GetColumn(3), Vector4f(0, 0, 0, 1));
        EXPECT_EQ(m4.GetRow(3), Vector4f(0, 0, 0, 1));
        const Vector3f v(0.3f, -2.0f, 1.5f);
        EXPECT_EQ(RotateVectorByQuat(q, v), m3 * v);
    }
}

TEST(Quaternion, MatrixRoundTripOnEveryBranch)
{
    std::mt19937 random(3);
    // Random rotations reach the positive-trace branch; half turns reach each diagonal pivot.
    Quaternionf rotations[13] = {Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0),
                                 Quaternionf(0, 0, 1, 0)};
    for (int i = 3; i < 13; ++i)
        rotations[i] = RandomRotation(random);
    for (const Quaternionf& q : rotations)
    {
        Matrix4x4f m;
        QuaternionToMatrix4x4(q, m);
        ExpectSameRotation(MatrixToQuaternion(m), q, 1e-5f);
        ExpectSameRotation(MatrixToQuaternion(Matrix3x3f(m)), q, 1e-5f);
    }
}

TEST(Quaternion, HalfTurnAboutYTakesTheDiagonalBranch)
{
    const Quaternionf q = MatrixToQuaternion(Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1));
    EXPECT_EQ(q, Quaternionf(0, 1, 0, 0));
}

TEST(Quaternion, MatrixToQuaternionNormalises)
{
    const Quaternionf q = MatrixToQuaternion(Matrix3x3f(2, 0, 0, 0, 2, 0, 0, 0, 2));
    EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
}

TEST(Quaternion, FromToQuaternion)
{
    std::mt19937 random(4);
    const Vector3f from(3, 0, 0), to(0, 0, -0.5f);
    EXPECT_TRUE(
        CompareApproximately(RotateVectorByQuat(FromToQuaternion(from, to), Vector3f(1, 0, 0)),
                             Vector3f(0, 0, -1), 1e-6f));
    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), to), Quaternionf::identity);
    EXPECT_EQ(FromToQuaternion(from, Vector3f(0, 1e-6f, 0)), Quaternionf::identity);
}

TEST(Quaternion, LookRotationToQuaternion)
{
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    EXPECT_TRUE(
        CompareApproximately(RotateVectorByQuat(q, Vector3f(0, 0, 1)), Vector3f(1, 0, 0), 1e-6f));

    const Quaternionf before(0.5f, 0.5f, 0.5f, 0.5f);
    Quaternionf unchanged = before;
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &unchanged));
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &unchanged));
    EXPECT_EQ(unchanged, before);
}

TEST(Quaternion, SlerpMatchesReferenceAndHandlesOppositeSigns)
{
    std::mt19937 random(5);
    const Quaternionf a = RandomRotation(random);
    const Quaternionf b = RandomRotation(random);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        const Eigen::Quaternionf expected = ToEigen(a).slerp(t, ToEigen(b));
        ExpectSameRotation(QuaternionSlerp(a, b, t),
                           Quaternionf(expected.x(), expected.y(), expected.z(), expected.w()),
                           1e-5f);
    }
    // -a is the same rotation: it is flipped and the result stays a.
    for (float t : {0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_TRUE(CompareApproximately(QuaternionSlerp(a, -a, t), a, 1e-6f));
    // Close rotations blend linearly and stay unit.
    const Quaternionf near = Normalize(a + Quaternionf(0.01f, 0, 0, 0));
    EXPECT_NEAR(Magnitude(QuaternionSlerp(a, near, 0.5f)), 1.0f, 1e-6f);
}

TEST(Quaternion, Angle)
{
    const Quaternionf aboutX(std::sin(kPI / 4), 0, 0, std::cos(kPI / 4));
    EXPECT_NEAR(QuaternionAngle(Quaternionf::identity, aboutX), kPI / 2, 1e-6f);
    EXPECT_EQ(QuaternionAngle(Quaternionf::identity, -Quaternionf::identity), 0.0f);
    EXPECT_NEAR(QuaternionAngle(aboutX, -aboutX), 0.0f, 1e-3f);
    EXPECT_EQ(QuaternionAngle(aboutX, aboutX * 1.0001f), 0.0f); // clamped, not NaN
}

TEST(Quaternion, NormalizeSafeFallsBackToIdentity)
{
    EXPECT_EQ(NormalizeSafe(Quaternionf(0, 0, 0, 0)), Quaternionf::identity);
    EXPECT_EQ(NormalizeSafe(Quaternionf(0, 0, 0, 2)), Quaternionf::identity);
    EXPECT_EQ(NormalizeSafe(Quaternionf(0, 0, 3, 0)), Quaternionf(0, 0, 1, 0));
}
