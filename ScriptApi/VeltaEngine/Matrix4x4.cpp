#include "ScriptApi/VeltaEngine/Matrix4x4.h"

#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdint>

namespace VeltaEngine
{
namespace
{
[[noreturn]] void RaiseBadElementIndex()
{
    throw ScriptingException("System", "IndexOutOfRangeException",
                             "Invalid Matrix4x4 element index: use 0 to 15");
}

std::int32_t ShiftLeft(std::int32_t value, int count)
{
    return std::int32_t(std::uint32_t(value) << count);
}
} // namespace

float Matrix4x4::GetElement(int index) const
{
    if (unsigned(index) >= 16u)
        RaiseBadElementIndex();
    return elements[index];
}

void Matrix4x4::SetElement(int index, float value)
{
    if (unsigned(index) >= 16u)
        RaiseBadElementIndex();
    elements[index] = value;
}

Vector4 Matrix4x4::GetColumnVector(int column) const
{
    const int first = column * 4;
    return Vector4(GetElement(first), GetElement(first + 1), GetElement(first + 2),
                   GetElement(first + 3));
}

void Matrix4x4::SetRowVector(int row, const Vector4& v)
{
    SetElement(row, v.x);
    SetElement(row + 4, v.y);
    SetElement(row + 8, v.z);
    SetElement(row + 12, v.w);
}

Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    const float* l = a.elements;
    Matrix4x4 product;
    for (int column = 0; column < 4; ++column)
    {
        const float* r = b.elements + 4 * column;
        for (int row = 0; row < 4; ++row)
            product.elements[row + 4 * column] =
                ((l[row] * r[0] + l[row + 4] * r[1]) + l[row + 8] * r[2]) + l[row + 12] * r[3];
    }
    return product;
}

Vector3 Matrix4x4::TransformPointAffine(const Vector3& p) const
{
    const float* m = elements;
    return Vector3(((m[0] * p.x + m[4] * p.y) + m[8] * p.z) + m[12],
                   ((m[1] * p.x + m[5] * p.y) + m[9] * p.z) + m[13],
                   ((m[2] * p.x + m[6] * p.y) + m[10] * p.z) + m[14]);
}

Vector3 Matrix4x4::TransformDirection(const Vector3& v) const
{
    const float* m = elements;
    return Vector3((m[0] * v.x + m[4] * v.y) + m[8] * v.z, (m[1] * v.x + m[5] * v.y) + m[9] * v.z,
                   (m[2] * v.x + m[6] * v.y) + m[10] * v.z);
}

int Matrix4x4::HashCode() const
{
    const int h0 = GetColumnVector(0).HashCode();
    const int h1 = GetColumnVector(1).HashCode();
    const int h2 = GetColumnVector(2).HashCode();
    const int h3 = GetColumnVector(3).HashCode();
    return h0 ^ ShiftLeft(h1, 2) ^ (h2 >> 2) ^ (h3 >> 1);
}
} // namespace VeltaEngine
