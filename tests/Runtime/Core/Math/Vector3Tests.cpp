#include "Runtime/Core/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Vector3, BasicOperators)
{
    const Vector3f a(1, 2, 3), b(-4, 5, 0.5f);
    EXPECT_EQ(a + b, Vector3f(-3, 7, 3.5f));
    EXPECT_EQ(a - b, Vector3f(5, -3, 2.5f));
    EXPECT_EQ(a * 2.0f, Vector3f(2, 4, 6));
    EXPECT_EQ(Dot(a, b), -4 + 10 + 1.5f);
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Vector3f(), Vector3f::zero);
    EXPECT_EQ(NormalizeSafe(Vector3f::zero, Vector3f::yAxis), Vector3f::yAxis);
}

TEST(Vector3, NormalizeRobust)
{
    struct Case
    {
        Vector3f input;
        Vector3f expected;
        float reciprocalLength;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3e-6f, 2, 0), Vector3f(0, 1, 0), 0.5f},
        {Vector3f(1e-5f, -1e-5f, 1e-5f), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0, 0, -4), Vector3f(0, 0, -1), 0.25f},
        {Vector3f(3, 4, 0), Vector3f(0.6f, 0.8f, 0), 0.2f},
        // Squares would overflow float32 here.
        {Vector3f(3e30f, -4e30f, 0), Vector3f(0.6f, -0.8f, 0), 0.2e-30f},
        {Vector3f(-2, -2, -2), Vector3f(-1, -1, -1) / std::sqrt(3.0f), 1.0f / std::sqrt(12.0f)},
    };
    for (const Case& c : cases)
    {
        float reciprocal = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, &reciprocal);
        EXPECT_TRUE(CompareApproximately(result, c.expected, 1e-6f))
            << c.input.x << " " << c.input.y << " " << c.input.z << " -> " << result.x << " "
            << result.y << " " << result.z;
        EXPECT_NEAR(reciprocal, c.reciprocalLength, std::fabs(c.reciprocalLength) * 1e-6f);
    }
}

TEST(Vector3, OrthogonalVectorIsUnitAndOrthogonal)
{
    const Vector3f inputs[] = {Vector3f(1, 0, 0),
                               Vector3f(0, 1, 0),
                               Vector3f(0, 0, 1),
                               Vector3f(0, 0, -1),
                               Normalize(Vector3f(1, 2, 3)),
                               Normalize(Vector3f(-0.1f, 0.2f, -0.9f))};
    for (const Vector3f& v : inputs)
    {
        const Vector3f o = OrthogonalVector(v);
        EXPECT_NEAR(Dot(o, v), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(o), 1.0f, 1e-6f);
    }
    EXPECT_EQ(OrthogonalVector(Vector3f(1, 0, 0)), Vector3f(-0.0f, 1, 0));
}

TEST(Vector3, OrthoNormalize)
{
    Vector3f a(0, 0, 2), b(1, 0, 1);
    OrthoNormalize(&a, &b);
    EXPECT_EQ(a, Vector3f(0, 0, 1));
    EXPECT_EQ(b, Vector3f(1, 0, 0));

    // A degenerate a becomes the x axis; a b along a becomes a vector orthogonal to it.
    Vector3f zeroA(0, 0, 0), alongA(3, 0, 0);
    OrthoNormalize(&zeroA, &alongA);
    EXPECT_EQ(zeroA, Vector3f(1, 0, 0));
    EXPECT_NEAR(Dot(alongA, zeroA), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(alongA), 1.0f, 1e-6f);
}

TEST(Vector3, SlerpRotatesDirectionAndBlendsLength)
{
    EXPECT_TRUE(CompareApproximately(Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5f),
                                     Vector3f(std::sqrt(0.5f), std::sqrt(0.5f), 0) * 2.0f, 1e-5f));
    // Opposite vectors turn about OrthogonalVector(a) = y.
    EXPECT_TRUE(CompareApproximately(Vector3Slerp(Vector3f(1, 0, 0), Vector3f(-2, 0, 0), 0.5f),
                                     Vector3f(0, 0, -1.5f), 1e-6f));
    // Short or parallel vectors are blended linearly.
    EXPECT_EQ(Vector3Slerp(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0));
    EXPECT_EQ(Vector3Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), Vector3f(2, 0, 0));
    const Vector3f end = Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 0, 2), 1.0f);
    EXPECT_TRUE(CompareApproximately(end, Vector3f(0, 0, 2), 1e-6f));
}
