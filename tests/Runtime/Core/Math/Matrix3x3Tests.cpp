#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Geometry>

#include <cmath>
#include <random>

namespace
{
Eigen::Matrix3f ToEigen(const Matrix3x3f& m)
{
    Eigen::Matrix3f e;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            e(row, column) = m(row, column);
    return e;
}

void ExpectNearMatrix(const Matrix3x3f& actual, const Eigen::Matrix3f& expected, float tolerance)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(actual(row, column), expected(row, column), tolerance)
                << "(" << row << ", " << column << ")";
}

Matrix3x3f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    Matrix3x3f m;
    for (float& element : m.m_Data)
        element = value(random);
    return m;
}

Vector3f RandomUnit(std::mt19937& random)
{
    std::normal_distribution<float> value;
    return Normalize(Vector3f(value(random), value(random), value(random)));
}
} // namespace

TEST(Matrix3x3, ConstantsAndLayout)
{
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(Matrix3x3f::identity.m_Data[i], i % 4 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(Matrix3x3f::zero.m_Data[i], 0.0f);
    }
    const Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9); // row by row
    EXPECT_EQ(m.m_Data[3 * 1 + 0], 2.0f);
    EXPECT_EQ(m(2, 0), 7.0f);
    EXPECT_EQ(m * Vector3f(1, 0, 0), Vector3f(1, 4, 7));
}

TEST(Matrix3x3, MultiplyMatchesReferenceAndSquaresInPlace)
{
    std::mt19937 random(1);
    const Matrix3x3f a = RandomMatrix(random);
    const Matrix3x3f b = RandomMatrix(random);
    ExpectNearMatrix(a * b, ToEigen(a) * ToEigen(b), 1e-5f);

    Matrix3x3f squared = a;
    squared.MultiplyInPlace(squared);
    ExpectNearMatrix(squared, ToEigen(a) * ToEigen(a), 1e-5f);
}

TEST(Matrix3x3, FromAndToMatrix4x4)
{
    std::mt19937 random(2);
    const Matrix3x3f m = RandomMatrix(random);
    const Matrix4x4f embedded(m);
    EXPECT_EQ(embedded.GetColumn(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(embedded.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(Matrix3x3f(embedded), m);
}

TEST(Matrix3x3, InvertAndInvertTranspose)
{
    std::mt19937 random(3);
    const Matrix3x3f m = RandomMatrix(random);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectNearMatrix(inverse, ToEigen(m).inverse(), 1e-3f);

    Matrix3x3f inverseTranspose = m;
    ASSERT_TRUE(inverseTranspose.InvertTranspose());
    ExpectNearMatrix(inverseTranspose, ToEigen(m).inverse().transpose(), 1e-3f);
}

TEST(Matrix3x3, InvertOfSingularMatrixBecomesZero)
{
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular, Matrix3x3f::zero);

    Matrix3x3f singularToo(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singularToo.InvertTranspose());
    EXPECT_EQ(singularToo, Matrix3x3f::zero);
}

TEST(Matrix3x3, SetAxisAngleMatchesReference)
{
    std::mt19937 random(4);
    for (float angle : {0.0f, 0.3f, -1.2f, 3.14159265f})
    {
        const Vector3f axis = RandomUnit(random);
        Matrix3x3f m;
        m.SetAxisAngle(axis, angle);
        const Eigen::Matrix3f expected =
            Eigen::AngleAxisf(angle, Eigen::Vector3f(axis.x, axis.y, axis.z)).toRotationMatrix();
        ExpectNearMatrix(m, expected, 1e-6f);
    }
}

TEST(Matrix3x3, SetFromToRotationTakesFromOntoTo)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 20; ++trial)
    {
        const Vector3f from = RandomUnit(random);
        const Vector3f to = RandomUnit(random);
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        EXPECT_TRUE(CompareApproximately(m * from, to, 1e-5f));
        EXPECT_NEAR(ToEigen(m).determinant(), 1.0f, 1e-5f);
    }
}

TEST(Matrix3x3, SetFromToRotationOfParallelAndOppositeVectors)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    EXPECT_EQ(m, Matrix3x3f::identity);

    // Opposite along x: the axis comes from (-f.z, 0, f.x), a half turn about y.
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    EXPECT_EQ(m, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1));

    const Vector3f f = Normalize(Vector3f(0.2f, 0.5f, -0.8f));
    m.SetFromToRotation(f, -f);
    EXPECT_TRUE(CompareApproximately(m * f, -f, 1e-6f));
    EXPECT_NEAR(ToEigen(m).determinant(), 1.0f, 1e-5f);
}

TEST(Matrix3x3, LookRotationBuildsRightUpForwardFrame)
{
    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(m, Matrix3x3f::identity);

    const Vector3f forward(1, 2, -3), up(0.3f, 1, 0.2f);
    ASSERT_TRUE(LookRotationToMatrix(forward, up, &m));
    EXPECT_TRUE(CompareApproximately(m.GetColumn(2), Normalize(forward), 1e-6f));
    EXPECT_NEAR(Dot(m.GetColumn(0), up), 0.0f, 1e-6f);
    EXPECT_GT(Dot(m.GetColumn(1), up), 0.0f);
    EXPECT_NEAR(ToEigen(m).determinant(), 1.0f, 1e-5f);
}

TEST(Matrix3x3, LookRotationRefusals)
{
    struct Case
    {
        Vector3f forward;
        Vector3f up;
        bool becomesIdentity;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), true},
        {Vector3f(0, 3, 0), Vector3f(0, 1, 0), true},
        {Vector3f(0, 0, 1), Vector3f(0, 0, 0), true},
        {Vector3f(NAN, 0, 1), Vector3f(0, 1, 0), false},
        {Vector3f(0, 0, 1), Vector3f(INFINITY, 1, 0), false},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m(2, 2, 2, 2, 2, 2, 2, 2, 2);
        const Matrix3x3f before = m;
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, &m));
        EXPECT_EQ(m, c.becomesIdentity ? Matrix3x3f::identity : before);
    }
}
