#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

namespace
{
constexpr Matrix3x3f MakeIdentityMatrix3x3()
{
    Matrix3x3f m;
    m.m_Data[0] = m.m_Data[4] = m.m_Data[8] = 1.0f;
    return m;
}

// 1 - (1e-6 as a float32), in double precision (0.9999990000000025): unit vectors whose dot
// product lies above it count as parallel.
constexpr double kParallelDot = 1.0 - double(1e-6f);
} // namespace

constinit const Matrix3x3f Matrix3x3f::identity = MakeIdentityMatrix3x3();
constinit const Matrix3x3f Matrix3x3f::zero = Matrix3x3f();

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            (*this)(row, column) = m(row, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap((*this)(0, 1), (*this)(1, 0));
    std::swap((*this)(0, 2), (*this)(2, 0));
    std::swap((*this)(1, 2), (*this)(2, 1));
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& b)
{
    // Rows are rewritten one at a time, so a right-hand side that is this matrix is copied
    // first; otherwise squaring in place would read already rewritten rows.
    const Matrix3x3f rightCopy = b;
    const Matrix3x3f& right = &b == this ? rightCopy : b;
    for (int row = 0; row < 3; ++row)
    {
        const float r0 = (*this)(row, 0);
        const float r1 = (*this)(row, 1);
        const float r2 = (*this)(row, 2);
        for (int column = 0; column < 3; ++column)
            (*this)(row, column) =
                r0 * right(0, column) + r1 * right(1, column) + r2 * right(2, column);
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    const Matrix4x4f embedded(*this);
    Matrix4x4f inverse;
    const bool inverted = embedded.InvertFull(inverse);
    SetFromMatrix4x4(inverse);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    Transpose();
    return inverted;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Matrix3x3f& m = *this;
    m(0, 0) = c + t * x * x;
    m(1, 1) = c + t * y * y;
    m(2, 2) = c + t * z * z;
    m(1, 0) = t * x * y + s * z;
    m(0, 1) = t * x * y - s * z;
    m(2, 0) = t * x * z - s * y;
    m(0, 2) = t * x * z + s * y;
    m(2, 1) = t * y * z + s * x;
    m(1, 2) = t * y * z - s * x;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    Matrix3x3f& m = *this;
    if (double(e) > kParallelDot)
        return SetIdentity();

    if (double(e) < -kParallelDot)
    {
        // Opposite vectors: a half turn about an axis orthogonal to from.
        Vector3f v(0.0f, from.z, -from.y);
        if (from.y * from.y + from.z * from.z < 1e-6f)
            v = Vector3f(-from.z, 0.0f, from.x);
        v = Normalize(v);
        const Vector3f u = Cross(v, from);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m(row, column) = u[row] * u[column] - from[row] * from[column] - v[row] * v[column];
        return *this;
    }

    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    m(0, 0) = e + h * v.x * v.x;
    m(1, 1) = e + h * v.y * v.y;
    m(2, 2) = e + h * v.z * v.z;
    m(1, 0) = h * v.x * v.y + v.z;
    m(0, 1) = h * v.x * v.y - v.z;
    m(0, 2) = h * v.x * v.z + v.y;
    m(2, 0) = h * v.x * v.z - v.y;
    m(2, 1) = h * v.y * v.z + v.x;
    m(1, 2) = h * v.y * v.z - v.x;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result = a;
    result.MultiplyInPlace(b);
    return result;
}

bool operator==(const Matrix3x3f& a, const Matrix3x3f& b)
{
    for (int i = 0; i < 9; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    const Vector3f right = Cross(up, z);
    const float rightLength = Magnitude(right);
    if (rightLength < 1e-5f)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f x = right / rightLength;
    const Vector3f y = Cross(z, x);
    // The negated test also refuses a frame that came out as not-a-number.
    if (!(std::fabs(Dot(y, y) - 1.0f) <= 1e-6f))
        return false;
    out->SetColumn(0, x);
    out->SetColumn(1, y);
    out->SetColumn(2, z);
    return true;
}
