#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// Writes the rotation of the unit quaternion q into element (row, column) through set.
template <typename Setter>
void WriteRotation(const Quaternionf& q, Setter set)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    set(0, 0, 1.0f - 2.0f * (y * y + z * z));
    set(1, 0, 2.0f * (x * y + w * z));
    set(2, 0, 2.0f * (x * z - w * y));
    set(0, 1, 2.0f * (x * y - w * z));
    set(1, 1, 1.0f - 2.0f * (x * x + z * z));
    set(2, 1, 2.0f * (y * z + w * x));
    set(0, 2, 2.0f * (x * z + w * y));
    set(1, 2, 2.0f * (y * z - w * x));
    set(2, 2, 1.0f - 2.0f * (x * x + y * y));
}

// Element (row, column) of a rotation matrix, 3x3 or 4x4.
template <typename Matrix>
Quaternionf RotationMatrixToQuaternion(const Matrix& m)
{
    float q[4]; // x, y, z, w
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q[3] = s / 2.0f;
        s = 0.5f / s;
        q[0] = (m(2, 1) - m(1, 2)) * s;
        q[1] = (m(0, 2) - m(2, 0)) * s;
        q[2] = (m(1, 0) - m(0, 1)) * s;
    }
    else
    {
        constexpr int next[3] = {1, 2, 0};
        int i = m(1, 1) > m(0, 0) ? 1 : 0;
        if (m(2, 2) > m(i, i))
            i = 2;
        const int j = next[i];
        const int k = next[j];
        float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
        q[i] = s / 2.0f;
        s = 0.5f / s;
        q[3] = (m(k, j) - m(j, k)) * s;
        q[j] = (m(j, i) + m(i, j)) * s;
        q[k] = (m(k, i) + m(i, k)) * s;
    }
    return Normalize(Quaternionf(q[0], q[1], q[2], q[3]));
}
} // namespace

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float sqrLength = SqrMagnitude(q);
    if (sqrLength < 1e-30f)
        return Quaternionf::identity;
    return q / std::sqrt(sqrLength);
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(q, rotation);
    return rotation.MultiplyVector3(v);
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, [&out](int row, int column, float value) { out(row, column) = value; });
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, [&out](int row, int column, float value) { out(row, column) = value; });
    out(3, 0) = out(3, 1) = out(3, 2) = 0.0f;
    out(0, 3) = out(1, 3) = out(2, 3) = 0.0f;
    out(3, 3) = 1.0f;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    return RotationMatrixToQuaternion(m);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return RotationMatrixToQuaternion(m);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity;
    Matrix3x3f rotation;
    rotation.SetFromToRotation(from / fromLength, to / toLength);
    return MatrixToQuaternion(rotation);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(forward, up, &rotation))
        return false;
    *out = MatrixToQuaternion(rotation);
    return true;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf to = b;
    float d = Dot(a, to);
    if (d < 0.0f)
    {
        to = -to;
        d = -d;
    }
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) / std::sin(angle);
    }
    // Close rotations: a normalised linear blend avoids dividing by a vanishing sine.
    if (Dot(a, to) < 0.0f)
        to = -to;
    return Normalize(a + (to - a) * t);
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    return 2.0f * std::acos(std::min(std::fabs(Dot(a, b)), 1.0f));
}
