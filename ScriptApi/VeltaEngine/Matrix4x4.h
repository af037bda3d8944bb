#pragma once

#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

namespace VeltaEngine
{
// The 4x4 transform matrix of script code: 16 floats column by column, the element of row r and
// column c at index r + 4c, so that it crosses to the engine as a plain 64-byte copy. Column 3,
// rows 0-2, hold the translation of an affine matrix. The default value is all zeros. It is
// aligned as the engine's matrices are, so that the engine can write its results in place.
struct alignas(16) Matrix4x4
{
    QUENIX_STRUCT(Matrix4x4);

public:
    float elements[16];

    constexpr Matrix4x4() : elements{} {}

    // Index 0-15; another index raises IndexOutOfRangeException and changes nothing.
    float GetElement(int index) const;
    void SetElement(int index, float value);
    // Only the combined index row + 4 * column is checked.
    float GetElementAt(int row, int column) const { return GetElement(row + column * 4); }
    void SetElementAt(int row, int column, float value) { SetElement(row + column * 4, value); }
    Vector4 GetColumnVector(int column) const;
    // Writes the row's four elements in column order, each through SetElement.
    void SetRowVector(int row, const Vector4& v);

    static constexpr Matrix4x4 Identity()
    {
        Matrix4x4 m;
        m.elements[0] = m.elements[5] = m.elements[10] = m.elements[15] = 1.0f;
        return m;
    }

    // a * b; each element ((a(r,0) b(0,c) + a(r,1) b(1,c)) + a(r,2) b(2,c)) + a(r,3) b(3,c),
    // every product rounded before it is added.
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b);

    // Computed by the engine: the full inverse (all zeros for a singular matrix), and the
    // composition of translation, rotation (not normalised) and scale.
    static Matrix4x4 InverseOf(Matrix4x4 m);
    Matrix4x4 get_Inverted() const { return InverseOf(*this); }
    static Matrix4x4 FromTranslationRotationScale(Vector3 position, Quaternion rotation,
                                                  Vector3 scale);
    void SetTranslationRotationScale(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        *this = FromTranslationRotationScale(position, rotation, scale);
    }

    // Rows 0-2 of this * (p, 1); row 3 is not used and nothing is divided.
    Vector3 TransformPointAffine(const Vector3& p) const
    {
        const float* m = elements;
        return Vector3(((m[0] * p.x + m[4] * p.y) + m[8] * p.z) + m[12],
                       ((m[1] * p.x + m[5] * p.y) + m[9] * p.z) + m[13],
                       ((m[2] * p.x + m[6] * p.y) + m[10] * p.z) + m[14]);
    }
    // Rows 0-2 of the upper 3x3 block * v.
    Vector3 TransformDirection(const Vector3& v) const
    {
        const float* m = elements;
        return Vector3((m[0] * v.x + m[4] * v.y) + m[8] * v.z,
                       (m[1] * v.x + m[5] * v.y) + m[9] * v.z,
                       (m[2] * v.x + m[6] * v.y) + m[10] * v.z);
    }

    // False unless other is a boxed Matrix4x4; then the columns are compared in order,
    // element by element as floats, so a NaN element never equals.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    // h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1) over the Vector4 hashes of the columns.
    int HashCode() const;
    // The 16 elements row by row, five decimals, tabs between columns and a line per row.
    Quenix::String ToText() const;

private:
    struct Unfilled
    {
    };
    // For results that are written in full right away.
    explicit Matrix4x4(Unfilled) {}
};

static_assert(sizeof(Matrix4x4) == 64, "Matrix4x4 crosses internal calls as 16 floats");

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    return Matrix4x4::Multiply(a, b);
}
} // namespace VeltaEngine
