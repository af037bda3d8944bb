#pragma once

#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// A 3x3 float matrix, column-major: the element in row r, column c is element 3c + r.
class Matrix3x3f
{
public:
    float m_Data[9];

    // The zero-initialised matrix; use SetIdentity or the identity constant for a rotation.
    constexpr Matrix3x3f() : m_Data{} {}
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12,
                         float m20, float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    explicit Matrix3x3f(const Matrix4x4f& m) { SetFromMatrix4x4(m); }

    float& operator()(int row, int column) { return m_Data[3 * column + row]; }
    const float& operator()(int row, int column) const { return m_Data[3 * column + row]; }
    float Get(int row, int column) const { return m_Data[3 * column + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(m_Data + 3 * column); }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[3 * column] = v.x;
        m_Data[3 * column + 1] = v.y;
        m_Data[3 * column + 2] = v.z;
    }

    // this * v
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Transpose(this) * v
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetFromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& Transpose();
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& b);

    // Inverts in place; on a singular matrix the matrix becomes all zero and false is returned.
    bool Invert();
    // Invert followed by Transpose (the transpose is applied after a failure too).
    bool InvertTranspose();

    // Rotation by angle (radians) about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation taking the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}
bool operator==(const Matrix3x3f& a, const Matrix3x3f& b);
inline bool operator!=(const Matrix3x3f& a, const Matrix3x3f& b)
{
    return !(a == b);
}

// Builds the frame x = right, y = up, z = forward into out. Returns false with out the
// identity for a zero forward or an up parallel to forward, and false with out unchanged when
// the frame is not orthonormal (a non-finite input).
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out);
