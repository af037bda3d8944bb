#include "ScriptApi/VeltaEngine/Matrix4x4.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using VeltaEngine::Matrix4x4;
using VeltaEngine::Vector3;
using VeltaEngine::Vector4;

namespace
{
Matrix4x4 RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    Matrix4x4 m;
    for (float& e : m.elements)
        e = value(random);
    return m;
}

bool SameBits(const Matrix4x4& a, const Matrix4x4& b)
{
    return std::memcmp(a.elements, b.elements, sizeof(a.elements)) == 0;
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
class Matrix4x4EngineMembers : public ::testing::Test
{
protected:
    Matrix4x4EngineMembers() { RegisterMathsInternalCalls(); }

private:
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};

TEST(Matrix4x4, ElementsAreStoredColumnByColumn)
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m.SetElement(i, float(i));
    EXPECT_EQ(m.GetElementAt(3, 3), 15.0f);
    EXPECT_EQ(m.GetElementAt(1, 2), 9.0f);
    // Only the combined index is checked: (4, 0) is (0, 1), and (-1, 1) is (3, 0).
    EXPECT_EQ(m.GetElementAt(4, 0), 4.0f);
    EXPECT_EQ(m.GetElementAt(-1, 1), 3.0f);
    const Vector4 column = m.GetColumnVector(2);
    EXPECT_EQ(column.x, 8.0f);
    EXPECT_EQ(column.w, 11.0f);

    m.SetRowVector(1, Vector4(-1, -2, -3, -4));
    EXPECT_EQ(m.elements[1], -1.0f);
    EXPECT_EQ(m.elements[5], -2.0f);
    EXPECT_EQ(m.elements[9], -3.0f);
    EXPECT_EQ(m.elements[13], -4.0f);
    m.SetElementAt(2, 3, 99.0f);
    EXPECT_EQ(m.elements[14], 99.0f);
}

TEST(Matrix4x4, ElementIndexOutsideTheMatrixRaisesAndChangesNothing)
{
    Matrix4x4 m = Matrix4x4::Identity();
    const Matrix4x4 before = m;
    ExpectIndexOutOfRange([&] { m.GetElement(16); });
    ExpectIndexOutOfRange([&] { m.GetElement(-1); });
    ExpectIndexOutOfRange([&] { m.SetElement(16, 5.0f); });
    ExpectIndexOutOfRange([&] { m.SetElementAt(0, 4, 5.0f); });
    ExpectIndexOutOfRange([&] { m.GetColumnVector(4); });
    EXPECT_TRUE(SameBits(m, before));
    // A row beyond the matrix writes the elements that exist in order, then raises on the last.
    ExpectIndexOutOfRange([&] { m.SetRowVector(4, Vector4(7, 7, 7, 7)); });
    EXPECT_EQ(m.elements[4], 7.0f);
    EXPECT_EQ(m.elements[12], 7.0f);
}

TEST(Matrix4x4, ProductWithTheIdentityReproducesTheMatrix)
{
    std::mt19937 random(3);
    for (int trial = 0; trial < 100; ++trial)
    {
        const Matrix4x4 m = RandomMatrix(random);
        ASSERT_TRUE(SameBits(Matrix4x4::Multiply(Matrix4x4::Identity(), m), m));
        ASSERT_TRUE(SameBits(m * Matrix4x4::Identity(), m));
    }
}

TEST(Matrix4x4, ProductMultipliesRowsByColumns)
{
    Matrix4x4 a, b;
    for (int i = 0; i < 16; ++i)
    {
        a.elements[i] = float(i + 1);
        b.elements[i] = float(i % 5) - 2.0f;
    }
    const Matrix4x4 p = a * b;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            double expected = 0;
            for (int k = 0; k < 4; ++k)
                expected += double(a.GetElementAt(row, k)) * b.GetElementAt(k, column);
            EXPECT_EQ(p.GetElementAt(row, column), float(expected)) << row << " " << column;
        }
}

TEST(Matrix4x4, ProductRoundsEveryTermBeforeAddingIt)
{
    // a(0,0) b(0,0) = 1 + 2^-11 exactly; a(0,1) b(1,0) = -(1 + 2^-11 + 2^-24), which rounds to
    // -(1 + 2^-11). Rounded separately the sum is 0; fused, it would be -2^-24.
    Matrix4x4 a, b;
    a.SetElementAt(0, 0, 1.0f + 0x1p-11f);
    b.SetElementAt(0, 0, 1.0f);
    a.SetElementAt(0, 1, 1.0f + 0x1p-12f);
    b.SetElementAt(1, 0, -(1.0f + 0x1p-12f));
    EXPECT_EQ(Matrix4x4::Multiply(a, b).GetElementAt(0, 0), 0.0f);
}

TEST(Matrix4x4, PointsGetTheTranslationAndDirectionsDoNot)
{
    Matrix4x4 m = Matrix4x4::Identity();
    m.SetElementAt(0, 0, 2.0f);
    m.SetElementAt(0, 3, 10.0f);
    m.SetElementAt(2, 3, -1.0f);
    m.SetRowVector(3, Vector4(5, 6, 7, 8)); // row 3 takes no part
    const Vector3 p = m.TransformPointAffine(Vector3(1, 2, 3));
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 2.0f);
    const Vector3 d = m.TransformDirection(Vector3(1, 2, 3));
    EXPECT_EQ(d.x, 2.0f);
    EXPECT_EQ(d.y, 2.0f);
    EXPECT_EQ(d.z, 3.0f);
}

TEST(Matrix4x4, HashCodeCombinesTheColumnHashes)
{
    // Columns hash to 0x3F800000, 0xFE000000, 0x0FE00000 and 0x1FC00000.
    EXPECT_EQ(Matrix4x4::Identity().HashCode(),
              int(0x3F800000u ^ 0xF8000000u ^ 0x03F80000u ^ 0x0FE00000u));
    EXPECT_EQ(Matrix4x4().HashCode(), 0);
}

// The engine transforms points and directions in the same order, so both sides give the same
// bits. Its matrix product fuses each multiply-add and so is not compared.
TEST(Matrix4x4, TransformsMatchTheEngineBitForBit)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    for (int trial = 0; trial < 1000; ++trial)
    {
        const Matrix4x4 m = RandomMatrix(random);
        Matrix4x4f engine;
        std::memcpy(engine.m_Data, m.elements, sizeof(m.elements));
        const Vector3f p(value(random), value(random), value(random));
        const Vector3 point = m.TransformPointAffine(Vector3(p.x, p.y, p.z));
        const Vector3 direction = m.TransformDirection(Vector3(p.x, p.y, p.z));
        const Vector3f expectedPoint = engine.MultiplyPoint3(p);
        const Vector3f expectedDirection = engine.MultiplyVector3(p);
        ASSERT_EQ(std::memcmp(&point, &expectedPoint, sizeof(point)), 0) << trial;
        ASSERT_EQ(std::memcmp(&direction, &expectedDirection, sizeof(direction)), 0) << trial;
    }
}

TEST(Matrix4x4, ObjectEqualityComparesElementsAsFloats)
{
    Matrix4x4 m = Matrix4x4::Identity();
    EXPECT_TRUE(m.EqualsObject(Quenix::Box(m)));
    Matrix4x4 signedZero = m;
    signedZero.SetElement(7, -0.0f);
    EXPECT_TRUE(m.EqualsObject(Quenix::Box(signedZero)));
    signedZero.SetElement(15, 2.0f);
    EXPECT_FALSE(m.EqualsObject(Quenix::Box(signedZero)));
    m.SetElement(9, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(m.EqualsObject(Quenix::Box(m))); // NaN never equals, even itself
    EXPECT_FALSE(Matrix4x4().EqualsObject(Quenix::Box(Vector4())));
    EXPECT_FALSE(Matrix4x4().EqualsObject(nullptr));
}

TEST_F(Matrix4x4EngineMembers, CompositionMatchesTheEngineAndItsInverseUndoesIt)
{
    using VeltaEngine::Quaternion;
    const Vector3 position(1, -2, 3), scale(2, 0.5f, 4);
    const Quaternion rotation(0.1f, 0.2f, 0.3f, 0.92736185f);
    const Matrix4x4 m = Matrix4x4::FromTranslationRotationScale(position, rotation, scale);
    Matrix4x4f engine;
    engine.SetTRS(Vector3f(1, -2, 3), Quaternionf(0.1f, 0.2f, 0.3f, 0.92736185f),
                  Vector3f(2, 0.5f, 4));
    EXPECT_EQ(std::memcmp(m.elements, engine.m_Data, sizeof(m.elements)), 0);

    Matrix4x4 set;
    set.SetTranslationRotationScale(position, rotation, scale);
    EXPECT_TRUE(SameBits(set, m));

    const Matrix4x4 product = m.get_Inverted() * m;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.elements[i], Matrix4x4::Identity().elements[i], 1e-5f) << i;
    EXPECT_TRUE(SameBits(Matrix4x4::InverseOf(m), m.get_Inverted()));
}

TEST_F(Matrix4x4EngineMembers, InverseOfASingularMatrixIsAllZero)
{
    Matrix4x4 m = Matrix4x4::Identity();
    m.SetElementAt(2, 2, 0.0f);
    EXPECT_TRUE(SameBits(Matrix4x4::InverseOf(m), Matrix4x4()));
    EXPECT_TRUE(SameBits(Matrix4x4().get_Inverted(), Matrix4x4()));
}
