#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <eigen3/Eigen/Dense>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
Matrix4x4f FromGlm(const glm::mat4& m)
{
    return Matrix4x4f(glm::value_ptr(m));
}

glm::mat4 ToGlm(const Matrix4x4f& m)
{
    return glm::make_mat4(m.m_Data);
}

Matrix4x4f RandomMatrix(std::mt19937& random, float lo = -2.0f, float hi = 2.0f)
{
    std::uniform_real_distribution<float> value(lo, hi);
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = value(random);
    return m;
}

// A well-conditioned affine matrix: rotation, scale between 0.5 and 2, translation.
Matrix4x4f RandomAffine(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    const Quaternionf q =
        Normalize(Quaternionf(unit(random), unit(random), unit(random), unit(random) + 2.0f));
    Matrix4x4f m;
    m.SetTRS(Vector3f(unit(random) * 10, unit(random) * 10, unit(random) * 10), q,
             Vector3f(scale(random), scale(random), scale(random)));
    return m;
}

void ExpectNearMatrix(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], tolerance) << "element " << i;
}

void ExpectAllZero(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m_Data[i], 0.0f) << "element " << i;
}

// Column c of a * b as the fused sum ((a0 b0c + a1 b1c) + a2 b2c) + a3 b3c, per element.
Matrix4x4f FusedProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float sum = a(row, 0) * b(0, c);
            sum = std::fma(a(row, 1), b(1, c), sum);
            sum = std::fma(a(row, 2), b(2, c), sum);
            r(row, c) = std::fma(a(row, 3), b(3, c), sum);
        }
    return r;
}

Matrix4x4f Filled(float value)
{
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = value;
    return m;
}
} // namespace

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationInColumn3)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m.m_Data[12], 1.0f);
    EXPECT_EQ(m.m_Data[13], 2.0f);
    EXPECT_EQ(m.m_Data[14], 3.0f);
    m(1, 2) = 7.0f;
    EXPECT_EQ(m.m_Data[4 * 2 + 1], 7.0f);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3 + 7, 4));
}

TEST(Matrix4x4, IdentityConstantIsWrittenBeforeUse)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Matrix4x4f::identity(row, column), row == column ? 1.0f : 0.0f);
}

TEST(Matrix4x4, SettersOverwriteEveryElement)
{
    const Vector3f v(2, 3, 4);
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    Matrix3x3f m3;
    m3.SetIdentity();
    using Setter = void (*)(Matrix4x4f&, const Vector3f&, const Quaternionf&, const Matrix3x3f&);
    const Setter setters[] = {
        [](Matrix4x4f& m, const Vector3f&, const Quaternionf&, const Matrix3x3f&)
        { m.SetIdentity(); },
        [](Matrix4x4f& m, const Vector3f& s, const Quaternionf&, const Matrix3x3f&)
        { m.SetScale(s); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf&, const Matrix3x3f&)
        { m.SetTranslate(t); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf& r, const Matrix3x3f&)
        { m.SetTR(t, r); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf& r, const Matrix3x3f&)
        { m.SetTRS(t, r, t); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf& r, const Matrix3x3f&)
        { m.SetTRInverse(t, r); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf&, const Matrix3x3f&)
        { m.SetAxes(t, t, t); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf&, const Matrix3x3f&)
        { m.SetRows(t, t, t); },
        [](Matrix4x4f& m, const Vector3f& t, const Quaternionf&, const Matrix3x3f&)
        { m.SetAxesAndPosition(t, t, t, t); },
        [](Matrix4x4f& m, const Vector3f&, const Quaternionf&, const Matrix3x3f& n)
        { m.SetFromMatrix3x3(n); },
        [](Matrix4x4f& m, const Vector3f&, const Quaternionf&, const Matrix3x3f&)
        { m.SetPerspective(60, 1.5f, 0.3f, 100); },
        [](Matrix4x4f& m, const Vector3f&, const Quaternionf&, const Matrix3x3f&)
        { m.SetFrustum(-1, 1, -1, 1, 1, 10); },
        [](Matrix4x4f& m, const Vector3f&, const Quaternionf&, const Matrix3x3f&)
        { m.SetOrtho(-1, 1, -1, 1, 1, 10); },
    };
    for (Setter set : setters)
    {
        Matrix4x4f a = Filled(NAN);
        Matrix4x4f b = Filled(5.0f);
        set(a, v, q, m3);
        set(b, v, q, m3);
        EXPECT_EQ(std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)), 0);
    }
}

TEST(Matrix4x4, SetTRSMatchesTranslateRotateScale)
{
    const Vector3f pos(1.5f, -2.0f, 3.25f);
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.1f, 0.8f));
    const Vector3f s(2.0f, 0.5f, 3.0f);
    Matrix4x4f m;
    m.SetTRS(pos, q, s);

    const glm::mat4 reference = glm::translate(glm::mat4(1.0f), glm::vec3(pos.x, pos.y, pos.z)) *
                                glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
    ExpectNearMatrix(m, FromGlm(reference), 1e-5f);
}

TEST(Matrix4x4, SetTRSWithUnitScaleEqualsSetTR)
{
    const Vector3f pos(4, 5, 6);
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.4f, -0.3f, 0.7f));
    Matrix4x4f trs, tr;
    trs.SetTRS(pos, q, Vector3f::one);
    tr.SetTR(pos, q);
    EXPECT_EQ(trs, tr);
}

TEST(Matrix4x4, SetTRInverseUndoesSetTR)
{
    const Vector3f pos(4, -5, 6);
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.4f, -0.3f, 0.7f));
    Matrix4x4f tr, inverse;
    tr.SetTR(pos, q);
    inverse.SetTRInverse(pos, q);
    ExpectNearMatrix(inverse * tr, Matrix4x4f::identity, 1e-5f);
    Matrix4x4f full;
    ASSERT_TRUE(tr.InvertFull(full));
    ExpectNearMatrix(inverse, full, 1e-5f);
}

TEST(Matrix4x4, RowAndAxisSetters)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), p(10, 11, 12);
    Matrix4x4f rows, axes;
    rows.SetRows(a, b, c);
    axes.SetAxesAndPosition(p, a, b, c);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rows.GetRow(0)[i], a[i]);
        EXPECT_EQ(rows.GetRow(2)[i], c[i]);
        EXPECT_EQ(axes.GetColumn(1)[i], b[i]);
        EXPECT_EQ(axes.GetPosition()[i], p[i]);
    }
    EXPECT_EQ(rows.GetColumn(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(axes.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(Matrix4x4, ScaleAxesAndTranslatePostMultiply)
{
    std::mt19937 random(3);
    const Matrix4x4f m = RandomMatrix(random);
    const Vector3f v(2.0f, -3.0f, 0.5f);

    Matrix4x4f scaled = m;
    scaled.ScaleAxes(v);
    ExpectNearMatrix(scaled, FromGlm(glm::scale(ToGlm(m), glm::vec3(v.x, v.y, v.z))), 1e-6f);

    Matrix4x4f translated = m;
    translated.Translate(v);
    ExpectNearMatrix(translated, FromGlm(glm::translate(ToGlm(m), glm::vec3(v.x, v.y, v.z))),
                     1e-5f);
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns)
{
    std::mt19937 random(4);
    const Matrix4x4f m = RandomMatrix(random);
    Matrix4x4f t = m;
    t.Transpose();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(t(row, column), m(column, row));
}

TEST(Matrix4x4, MultiplyIsFusedInTheColumnOrder)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 50; ++trial)
    {
        const Matrix4x4f a = RandomMatrix(random);
        const Matrix4x4f b = RandomMatrix(random);
        const Matrix4x4f expected = FusedProduct(a, b);
        EXPECT_EQ(std::memcmp((a * b).m_Data, expected.m_Data, 64), 0);
        ExpectNearMatrix(a * b, FromGlm(ToGlm(a) * ToGlm(b)), 1e-5f);
    }
}

TEST(Matrix4x4, MultiplyInPlaceBySelfSquares)
{
    std::mt19937 random(6);
    Matrix4x4f m = RandomMatrix(random);
    const Matrix4x4f expected = FusedProduct(m, m);
    m.MultiplyInPlace(m);
    EXPECT_EQ(std::memcmp(m.m_Data, expected.m_Data, 64), 0);
}

TEST(Matrix4x4, MultiplyAffineMatricesIgnoresRow3)
{
    std::mt19937 random(7);
    const Matrix4x4f a = RandomAffine(random);
    const Matrix4x4f b = RandomAffine(random);
    Matrix4x4f dirtyA = a, dirtyB = b;
    dirtyA(3, 0) = dirtyB(3, 1) = 9.0f;
    dirtyA(3, 3) = dirtyB(3, 3) = -4.0f;
    Matrix4x4f out;
    MultiplyAffineMatrices(dirtyA, dirtyB, out);
    ExpectNearMatrix(out, a * b, 1e-4f);
    EXPECT_EQ(out.GetRow(3), Vector4f(0, 0, 0, 1));

    MultiplyAffineMatrices(a, b, dirtyA); // into an argument's storage
    ExpectNearMatrix(dirtyA, out, 0.0f);
}

TEST(Matrix4x4, DeterminantMatchesDoublePrecisionReference)
{
    std::mt19937 random(8);
    for (int trial = 0; trial < 20; ++trial)
    {
        const Matrix4x4f m = RandomMatrix(random);
        Eigen::Matrix4d reference;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                reference(row, column) = m(row, column);
        EXPECT_EQ(m.GetDeterminant(), float(reference.determinant()));
    }
}

TEST(Matrix4x4, InvertFullMatchesReferenceInverse)
{
    std::mt19937 random(9);
    for (int trial = 0; trial < 50; ++trial)
    {
        const Matrix4x4f m = RandomMatrix(random);
        if (std::fabs(m.GetDeterminant()) < 0.1f)
            continue;
        Matrix4x4f inverse;
        ASSERT_TRUE(m.InvertFull(inverse));
        ExpectNearMatrix(inverse, FromGlm(glm::inverse(ToGlm(m))), 2e-3f);
        ExpectNearMatrix(m * inverse, Matrix4x4f::identity, 1e-4f);
    }
}

TEST(Matrix4x4, InvertFullPivotsPastAZeroCorner)
{
    // Column 0 holds its only non-zero element in row 2.
    Matrix4x4f m;
    m.SetRows(Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(2, 0, 0));
    m.SetPosition(Vector3f(1, 2, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(m.InvertFull(inverse));
    ExpectNearMatrix(m * inverse, Matrix4x4f::identity, 0.0f);
}

TEST(Matrix4x4, InvertFullOfSingularMatrixFailsWithZeros)
{
    std::mt19937 random(10);
    Matrix4x4f twoEqualRows = RandomMatrix(random);
    for (int column = 0; column < 4; ++column)
        twoEqualRows(2, column) = twoEqualRows(1, column);
    Matrix4x4f zeroMatrix;

    for (const Matrix4x4f& singular : {twoEqualRows, zeroMatrix})
    {
        Matrix4x4f out = Filled(3.0f);
        EXPECT_FALSE(singular.InvertFull(out));
        ExpectAllZero(out);
    }
}

TEST(Matrix4x4, InvertInPlaceReadsBeforeWriting)
{
    std::mt19937 random(11);
    const Matrix4x4f m = RandomAffine(random);
    Matrix4x4f expected, full = m, affine = m;
    ASSERT_TRUE(m.InvertFull(expected));
    ASSERT_TRUE(full.InvertFull(full));
    EXPECT_EQ(full, expected);
    Matrix4x4f expectedAffine;
    ASSERT_TRUE(m.InvertAffine(expectedAffine));
    ASSERT_TRUE(affine.InvertAffine(affine));
    EXPECT_EQ(affine, expectedAffine);
}

TEST(Matrix4x4, InvertAffineAgreesWithInvertFull)
{
    std::mt19937 random(12);
    for (int trial = 0; trial < 30; ++trial)
    {
        const Matrix4x4f m = RandomAffine(random);
        Matrix4x4f affine, full;
        ASSERT_TRUE(m.InvertAffine(affine));
        ASSERT_TRUE(m.InvertFull(full));
        ExpectNearMatrix(affine, full, 1e-4f);
        EXPECT_EQ(affine.GetRow(3), Vector4f(0, 0, 0, 1));
    }
}

TEST(Matrix4x4, InvertAffineRefusesANearlySingularBlock)
{
    struct Case
    {
        float determinant;
        bool invertible;
    };
    for (const Case& c : {Case{1e-13f, false}, Case{1e-12f, true}, Case{0.0f, false}})
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(c.determinant, 1, 1));
        m(3, 0) = 5.0f; // row 3 is not read
        Matrix4x4f out = Filled(2.0f);
        EXPECT_EQ(m.InvertAffine(out), c.invertible) << c.determinant;
        if (c.invertible)
            EXPECT_FLOAT_EQ(out(0, 0), 1.0f / c.determinant);
        else
            ExpectAllZero(out);
    }
}

TEST(Matrix4x4, ClassifyMatrixScale)
{
    struct Case
    {
        Vector3f scale;
        int expected;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), kMatrixNoScale},         {Vector3f(2, 2, 2), kMatrixUniformScale},
        {Vector3f(-2, 2, 2), kMatrixUniformScale},   {Vector3f(1, 1, 2), kMatrixNonUniformScale},
        {Vector3f(1, 0, 1), kMatrixNonUniformScale}, {Vector3f(0, 0, 0), kMatrixNonUniformScale},
    };
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, 0.2f, 0.5f));
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(5, 6, 7), q, c.scale);
        EXPECT_EQ(ClassifyMatrixScale(m, 1e-4f), c.expected)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(Matrix4x4, ProjectionsMatchReference)
{
    Matrix4x4f perspective, frustum, ortho, cotan;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    frustum.SetFrustum(-1.0f, 2.0f, -0.5f, 1.5f, 0.5f, 50.0f);
    ortho.SetOrtho(-4.0f, 3.0f, -2.0f, 5.0f, 0.1f, 20.0f);
    ExpectNearMatrix(perspective,
                     FromGlm(glm::perspective(glm::radians(60.0f), 1.5f, 0.3f, 1000.0f)), 1e-5f);
    ExpectNearMatrix(frustum, FromGlm(glm::frustum(-1.0f, 2.0f, -0.5f, 1.5f, 0.5f, 50.0f)), 1e-6f);
    ExpectNearMatrix(ortho, FromGlm(glm::ortho(-4.0f, 3.0f, -2.0f, 5.0f, 0.1f, 20.0f)), 1e-6f);
    EXPECT_EQ(perspective.GetRow(3), Vector4f(0, 0, -1, 0));

    cotan.SetPerspectiveCotan(2.0f, 0.3f, 1000.0f);
    EXPECT_EQ(cotan(0, 0), 2.0f);
    EXPECT_EQ(cotan(2, 2), perspective(2, 2));
    EXPECT_EQ(cotan(2, 3), perspective(2, 3));
}

TEST(Matrix4x4, FrustumTopFirstEqualsFrustum)
{
    Matrix4x4f a, b;
    a.SetFrustum(-1.0f, 2.0f, -0.5f, 1.5f, 0.5f, 50.0f);
    b.SetFrustumTopFirst(-1.0f, 2.0f, 1.5f, -0.5f, 0.5f, 50.0f);
    EXPECT_EQ(a, b);
}

TEST(Matrix4x4, AdjustDepthRangeOfOrthographicChangesDepthOnly)
{
    Matrix4x4f m, expected;
    m.SetOrtho(-4.0f, 3.0f, -2.0f, 5.0f, 0.1f, 20.0f);
    expected.SetOrtho(-4.0f, 3.0f, -2.0f, 5.0f, 1.0f, 50.0f);
    Matrix4x4f adjusted = m;
    adjusted.AdjustDepthRange(0.1f, 1.0f, 50.0f);
    for (int i = 0; i < 16; ++i)
    {
        const bool depth = i == 4 * 2 + 2 || i == 4 * 3 + 2;
        EXPECT_EQ(adjusted.m_Data[i], depth ? expected.m_Data[i] : m.m_Data[i]) << i;
    }
}

TEST(Matrix4x4, AdjustDepthRangeOfPerspectiveScalesTheFrustum)
{
    const float oldNear = 0.5f, newNear = 2.0f, newFar = 80.0f;
    const float k = newNear / oldNear;
    Matrix4x4f m, expected;
    m.SetFrustum(-1.0f, 2.0f, -0.5f, 1.5f, oldNear, 50.0f);
    expected.SetFrustum(-1.0f * k, 2.0f * k, -0.5f * k, 1.5f * k, newNear, newFar);
    m.AdjustDepthRange(oldNear, newNear, newFar);
    ExpectNearMatrix(m, expected, 1e-6f);
}

TEST(Matrix4x4, CompareApproximately)
{
    Matrix4x4f a = Matrix4x4f::identity, b = Matrix4x4f::identity;
    b(2, 1) = 0.001f;
    EXPECT_TRUE(a.CompareApproximately(b, 0.001f));
    EXPECT_FALSE(a.CompareApproximately(b, 0.0009f));
    b(2, 1) = NAN;
    EXPECT_FALSE(a.CompareApproximately(b, 1.0f));
}

TEST(Matrix4x4, StridedTransformsUseTheirBlocks)
{
    std::mt19937 random(13);
    Matrix4x4f m = RandomAffine(random);
    m(3, 0) = 7.0f; // row 3 is not used: no perspective divide

    struct Element
    {
        Vector3f v;
        float tag;
    };
    std::vector<Element> in = {{Vector3f(1, 2, 3), 1}, {Vector3f(-4, 5, 0.5f), 2}};
    std::vector<Element> points = in, directions = in;
    TransformPointsStrided(m, in.data(), sizeof(Element), points.data(), sizeof(Element), 2);
    TransformDirectionsStrided(m, in.data(), sizeof(Element), directions.data(), sizeof(Element),
                               2);
    for (size_t i = 0; i < in.size(); ++i)
    {
        const glm::vec4 p = ToGlm(m) * glm::vec4(in[i].v.x, in[i].v.y, in[i].v.z, 1.0f);
        const glm::vec4 d = ToGlm(m) * glm::vec4(in[i].v.x, in[i].v.y, in[i].v.z, 0.0f);
        EXPECT_TRUE(CompareApproximately(points[i].v, Vector3f(p.x, p.y, p.z), 1e-4f));
        EXPECT_TRUE(CompareApproximately(directions[i].v, Vector3f(d.x, d.y, d.z), 1e-4f));
        EXPECT_EQ(points[i].tag, in[i].tag);
    }

    Vector3f untouched[1] = {Vector3f(9, 9, 9)};
    TransformDirections(m, in.data() ? &in[0].v : nullptr, untouched, 0);
    TransformDirections(m, &in[0].v, untouched, -3);
    EXPECT_EQ(untouched[0], Vector3f(9, 9, 9));
}
