#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/TransformKernels.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace
{
constexpr float kPI = 3.14159265358979323846f;

constexpr Matrix4x4f MakeIdentityMatrix4x4()
{
    Matrix4x4f m;
    m.m_Data[0] = m.m_Data[5] = m.m_Data[10] = m.m_Data[15] = 1.0f;
    return m;
}

void SetColumn(Matrix4x4f& m, int column, float x, float y, float z, float w)
{
    m.m_Data[4 * column + 0] = x;
    m.m_Data[4 * column + 1] = y;
    m.m_Data[4 * column + 2] = z;
    m.m_Data[4 * column + 3] = w;
}

// The rotation of q into the upper 3x3 block; column 3 and row 3 as in the identity.
void SetRotation(Matrix4x4f& m, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, m);
}
} // namespace

constinit const Matrix4x4f Matrix4x4f::identity = MakeIdentityMatrix4x4();

Matrix4x4f::Matrix4x4f(const float values[16])
{
    std::memcpy(m_Data, values, sizeof(m_Data));
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    const float* m = m_Data;
    return Vector4f(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                    m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                    m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    SetRotation(*this, q);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    SetRotation(*this, q);
    for (int row = 0; row < 3; ++row)
    {
        m_Data[0 + row] *= s.x;
        m_Data[4 + row] *= s.y;
        m_Data[8 + row] *= s.z;
    }
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    SetRotation(*this, Conjugate(q));
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetAxesAndPosition(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetColumn(*this, 0, a.x, b.x, c.x, 0.0f);
    SetColumn(*this, 1, a.y, b.y, c.y, 0.0f);
    SetColumn(*this, 2, a.z, b.z, c.z, 0.0f);
    SetColumn(*this, 3, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& pos, const Vector3f& x,
                                           const Vector3f& y, const Vector3f& z)
{
    SetColumn(*this, 0, x.x, x.y, x.z, 0.0f);
    SetColumn(*this, 1, y.x, y.y, y.z, 0.0f);
    SetColumn(*this, 2, z.x, z.y, z.z, 0.0f);
    SetColumn(*this, 3, pos.x, pos.y, pos.z, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromMatrix3x3(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
        SetColumn(*this, column, m(0, column), m(1, column), m(2, column), 0.0f);
    SetColumn(*this, 3, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::Copy(const Matrix4x4f& src)
{
    CopyMatrix4x4f(src, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    const float halfAngle = fovYDegrees * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    (*this)(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotanHalfFovY, float zNear, float zFar)
{
    SetZero();
    (*this)(0, 0) = cotanHalfFovY;
    (*this)(1, 1) = cotanHalfFovY;
    (*this)(2, 2) = (zNear + zFar) / (zNear - zFar);
    (*this)(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    (*this)(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear,
                                   float zFar)
{
    SetZero();
    (*this)(0, 0) = 2.0f * zNear / (right - left);
    (*this)(0, 2) = (right + left) / (right - left);
    (*this)(1, 1) = 2.0f * zNear / (top - bottom);
    (*this)(1, 2) = (top + bottom) / (top - bottom);
    (*this)(2, 2) = -(zFar + zNear) / (zFar - zNear);
    (*this)(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    (*this)(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustumTopFirst(float left, float right, float top, float bottom,
                                           float zNear, float zFar)
{
    return SetFrustum(left, right, bottom, top, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear,
                                 float zFar)
{
    SetZero();
    (*this)(0, 0) = 2.0f / (right - left);
    (*this)(0, 3) = -(left + right) / (right - left);
    (*this)(1, 1) = 2.0f / (top - bottom);
    (*this)(1, 3) = -(bottom + top) / (top - bottom);
    (*this)(2, 2) = -2.0f / (zFar - zNear);
    (*this)(2, 3) = -(zNear + zFar) / (zFar - zNear);
    (*this)(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::ScaleAxes(const Vector3f& s)
{
    for (int row = 0; row < 4; ++row)
    {
        m_Data[0 + row] *= s.x;
        m_Data[4 + row] *= s.y;
        m_Data[8 + row] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        m_Data[12 + row] += m_Data[0 + row] * t.x + m_Data[4 + row] * t.y + m_Data[8 + row] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap((*this)(row, column), (*this)(column, row));
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    auto e = [this](int row, int column) { return double(Get(row, column)); };
    // Expansion along the first two rows by complementary 2x2 minors.
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return float(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    const Matrix4x4f& a = *this;
    const float contributions[6] = {a(0, 0) * a(1, 1) * a(2, 2),  a(1, 0) * a(2, 1) * a(0, 2),
                                    a(2, 0) * a(0, 1) * a(1, 2),  -a(0, 2) * a(1, 1) * a(2, 0),
                                    -a(0, 1) * a(1, 0) * a(2, 2), -a(0, 0) * a(2, 1) * a(1, 2)};
    float positive = 0.0f;
    float negative = 0.0f;
    for (float contribution : contributions)
    {
        if (contribution >= 0.0f)
            positive += contribution;
        else
            negative += contribution;
    }
    const float det = positive + negative;
    if (double(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    Matrix4x4f result;
    result(0, 0) = (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) * invDet;
    result(0, 1) = -(a(0, 1) * a(2, 2) - a(2, 1) * a(0, 2)) * invDet;
    result(0, 2) = (a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)) * invDet;
    result(1, 0) = -(a(1, 0) * a(2, 2) - a(2, 0) * a(1, 2)) * invDet;
    result(1, 1) = (a(0, 0) * a(2, 2) - a(2, 0) * a(0, 2)) * invDet;
    result(1, 2) = -(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)) * invDet;
    result(2, 0) = (a(1, 0) * a(2, 1) - a(2, 0) * a(1, 1)) * invDet;
    result(2, 1) = -(a(0, 0) * a(2, 1) - a(2, 0) * a(0, 1)) * invDet;
    result(2, 2) = (a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)) * invDet;
    for (int row = 0; row < 3; ++row)
        result(row, 3) =
            -(result(row, 0) * a(0, 3) + result(row, 1) * a(1, 3) + result(row, 2) * a(2, 3));
    result(3, 0) = result(3, 1) = result(3, 2) = 0.0f;
    result(3, 3) = 1.0f;
    out = result;
    return true;
}

namespace
{
using AugmentedRow = float[8];

// Subtracts (row[column] / pivot[column]) * pivot from row, over elements column+1 .. 7.
void EliminateColumn(AugmentedRow& row, const AugmentedRow& pivot, int column)
{
    const float factor = row[column] / pivot[column];
    for (int j = column + 1; j < 8; ++j)
        row[j] -= factor * pivot[j];
}

void SwapIfLarger(AugmentedRow*& upper, AugmentedRow*& lower, int column)
{
    if (std::fabs((*lower)[column]) > std::fabs((*upper)[column]))
        std::swap(upper, lower);
}

// Gauss-Jordan elimination with partial pivoting; only an exactly zero pivot fails.
bool InvertByElimination(const Matrix4x4f& m, Matrix4x4f& out)
{
    AugmentedRow work[4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            work[i][j] = m(i, j);
            work[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
    AugmentedRow* r0 = &work[0];
    AugmentedRow* r1 = &work[1];
    AugmentedRow* r2 = &work[2];
    AugmentedRow* r3 = &work[3];

    SwapIfLarger(r2, r3, 0);
    SwapIfLarger(r1, r2, 0);
    SwapIfLarger(r0, r1, 0);
    if ((*r0)[0] == 0.0f)
        return false;
    EliminateColumn(*r1, *r0, 0);
    EliminateColumn(*r2, *r0, 0);
    EliminateColumn(*r3, *r0, 0);

    SwapIfLarger(r2, r3, 1);
    SwapIfLarger(r1, r2, 1);
    if ((*r1)[1] == 0.0f)
        return false;
    EliminateColumn(*r2, *r1, 1);
    EliminateColumn(*r3, *r1, 1);

    SwapIfLarger(r2, r3, 2);
    if ((*r2)[2] == 0.0f)
        return false;
    EliminateColumn(*r3, *r2, 2);
    if ((*r3)[3] == 0.0f)
        return false;

    for (int j = 4; j < 8; ++j)
    {
        (*r3)[j] /= (*r3)[3];
        (*r2)[j] = ((*r2)[j] - (*r2)[3] * (*r3)[j]) / (*r2)[2];
        (*r1)[j] -= (*r1)[3] * (*r3)[j];
        (*r1)[j] = ((*r1)[j] - (*r1)[2] * (*r2)[j]) / (*r1)[1];
        (*r0)[j] -= (*r0)[3] * (*r3)[j];
        (*r0)[j] -= (*r0)[2] * (*r2)[j];
        (*r0)[j] = ((*r0)[j] - (*r0)[1] * (*r1)[j]) / (*r0)[0];
    }

    const AugmentedRow* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out(i, j) = (*rows[i])[4 + j];
    return true;
}
} // namespace

bool Matrix4x4f::InvertFull(Matrix4x4f& out) const
{
    Matrix4x4f result;
    const bool inverted = InvertByElimination(*this, result);
    if (!inverted)
        result.SetZero();
    out = result;
    return inverted;
}

bool Matrix4x4f::CompareApproximately(const Matrix4x4f& other, float epsilon) const
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m_Data[i] - other.m_Data[i]) <= epsilon))
            return false;
    return true;
}

void Matrix4x4f::AdjustDepthRange(float oldNear, float newNear, float newFar)
{
    Matrix4x4f& m = *this;
    const bool orthographic =
        m(3, 0) == 0.0f && m(3, 1) == 0.0f && m(3, 2) == 0.0f && m(3, 3) == 1.0f;
    if (orthographic)
    {
        m(2, 2) = -2.0f / (newFar - newNear);
        m(2, 3) = -(newNear + newFar) / (newFar - newNear);
        return;
    }
    const float k = newNear / oldNear;
    const float width = 2.0f * oldNear / m(0, 0);
    const float height = 2.0f * oldNear / m(1, 1);
    const float gx = (m(0, 2) + 1.0f) * 0.5f;
    const float gy = (m(1, 2) + 1.0f) * 0.5f;
    const float left = width * (gx - 1.0f) * k;
    const float right = width * gx * k;
    const float top = height * gy * k;
    const float bottom = height * (gy - 1.0f) * k;
    SetFrustumTopFirst(left, right, top, bottom, newNear, newFar);
}

bool operator==(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}

void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            result(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
        result(i, 3) = a(i, 3) + (a(i, 0) * b(0, 3) + a(i, 1) * b(1, 3) + a(i, 2) * b(2, 3));
    }
    result(3, 0) = result(3, 1) = result(3, 2) = 0.0f;
    result(3, 3) = 1.0f;
    out = result;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon)
{
    const float lengths[3] = {SqrMagnitude(m.GetAxisX()), SqrMagnitude(m.GetAxisY()),
                              SqrMagnitude(m.GetAxisZ())};
    const float lo = std::fmin(std::fmin(lengths[0], lengths[1]), lengths[2]);
    const float hi = std::fmax(std::fmax(lengths[0], lengths[1]), lengths[2]);
    if (lo >= 1.0f - epsilon && hi <= 1.0f + epsilon)
        return kMatrixNoScale;
    if (lo != 0.0f && 1.0f + epsilon > std::sqrt(hi) / std::sqrt(lo))
        return kMatrixUniformScale;
    return kMatrixNonUniformScale;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformDirectionsStrided(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

namespace
{
// Strided elements are not necessarily aligned for Vector3f, so they are copied bytewise.
Vector3f LoadVector3(const void* base, int stride, int index)
{
    Vector3f v;
    std::memcpy(&v, static_cast<const char*>(base) + std::ptrdiff_t(stride) * index, sizeof(v));
    return v;
}

void StoreVector3(void* base, int stride, int index, const Vector3f& v)
{
    std::memcpy(static_cast<char*>(base) + std::ptrdiff_t(stride) * index, &v, sizeof(v));
}
} // namespace

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                                int outStride, int count)
{
    for (int i = 0; i < count; ++i)
        StoreVector3(out, outStride, i, m.MultiplyVector3(LoadVector3(in, inStride, i)));
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                            int outStride, int count)
{
    for (int i = 0; i < count; ++i)
        StoreVector3(out, outStride, i, m.MultiplyPoint3(LoadVector3(in, inStride, i)));
}
