#pragma once

#include "Runtime/Core/Math/Simd/TransformKernels.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct Quaternionf;
class Matrix3x3f;

// A 4x4 float matrix, column-major: the element in row r, column c is element 4c + r. Points
// are column vectors multiplied on the right (p' = M * p); column 3 holds the translation.
class alignas(16) Matrix4x4f
{
public:
    float m_Data[16];

    // The zero-initialised matrix; use SetIdentity or the identity constant for a transform.
    constexpr Matrix4x4f() : m_Data{} {}
    explicit Matrix4x4f(const float values[16]);
    explicit Matrix4x4f(const Matrix3x3f& m) { SetFromMatrix3x3(m); }

    float& operator()(int row, int column) { return m_Data[4 * column + row]; }
    const float& operator()(int row, int column) const { return m_Data[4 * column + row]; }
    float Get(int row, int column) const { return m_Data[4 * column + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector4f GetColumn(int column) const { return Vector4f(m_Data + 4 * column); }
    Vector4f GetRow(int row) const
    {
        return Vector4f(m_Data[row], m_Data[4 + row], m_Data[8 + row], m_Data[12 + row]);
    }
    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    // Upper 3x4 block * (p, 1); row 3 is not used.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Upper 3x3 block * v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const;

    // Setters; each overwrites all 16 elements.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& pos, const Vector3f& x, const Vector3f& y,
                                   const Vector3f& z);
    Matrix4x4f& SetFromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& Copy(const Matrix4x4f& src);
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFovY, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    Matrix4x4f& SetFrustumTopFirst(float left, float right, float top, float bottom, float zNear,
                                   float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Operations on the existing matrix.
    Matrix4x4f& ScaleAxes(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& b);
    float GetDeterminant() const;
    // Both write all zeros into out and return false for a matrix they cannot invert.
    bool InvertAffine(Matrix4x4f& out) const;
    bool InvertFull(Matrix4x4f& out) const;
    bool CompareApproximately(const Matrix4x4f& other, float epsilon) const;
    void AdjustDepthRange(float oldNear, float newNear, float newFar);

    static const Matrix4x4f identity;

private:
    friend Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
    struct Uninitialized
    {
    };
    // For results that are written in full right away.
    explicit Matrix4x4f(Uninitialized) {}
};

inline Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& b)
{
    // The kernel computes every result before it stores one, so b may be this matrix.
    MultiplyMatrices4x4(*this, b, *this);
    return *this;
}

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result{Matrix4x4f::Uninitialized()};
    MultiplyMatrices4x4(a, b, result);
    return result;
}
inline Vector3f operator*(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p);
}
inline Vector4f operator*(const Matrix4x4f& m, const Vector4f& v)
{
    return m.MultiplyVector4(v);
}
bool operator==(const Matrix4x4f& a, const Matrix4x4f& b);
inline bool operator!=(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return !(a == b);
}

// out = a * b for affine matrices; row 3 of a and b is not read, row 3 of out is (0, 0, 0, 1).
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

enum MatrixScaleClass
{
    kMatrixNoScale = 0,
    kMatrixUniformScale = 1,
    kMatrixNonUniformScale = 2,
};
// 0 no scale, 1 uniform scale, 2 non-uniform scale of the upper 3x3 block.
int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon);

// Upper 3x3 block * in for count vectors; nothing for count <= 0.
void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// The same over arrays whose elements start with three floats and are stride bytes apart.
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                                int outStride, int count);
// Upper 3x4 block * (in, 1) for each element; no perspective divide.
void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                            int outStride, int count);
