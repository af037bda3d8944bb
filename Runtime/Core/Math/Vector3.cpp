#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <cmath>

namespace
{
constexpr float kPI = 3.14159265358979323846f;

// Treats magnitudes up to 1e-5 as zero.
float FlushTiny(float value)
{
    return std::fabs(value) <= 1e-5f ? 0.0f : value;
}
} // namespace

Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback, float epsilon)
{
    const float length = Magnitude(v);
    if (length > epsilon)
        return v / length;
    return fallback;
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    const float lengthA = Magnitude(*a);
    *a = lengthA > 1e-5f ? *a / lengthA : Vector3f::xAxis;
    *b -= *a * Dot(*a, *b);
    const float lengthB = Magnitude(*b);
    *b = lengthB < 1e-5f ? OrthogonalVector(*a) : *b / lengthB;
}

Vector3f OrthogonalVector(const Vector3f& v)
{
    if (std::fabs(v.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return Vector3f(0.0f, -v.z * k, v.y * k);
    }
    const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector3f(-v.y * k, v.x * k, 0.0f);
}

Vector3f NormalizeRobust(const Vector3f& v, float* reciprocalLength)
{
    const float c[3] = {FlushTiny(v.x), FlushTiny(v.y), FlushTiny(v.z)};
    int major;
    if (std::fabs(c[1]) > std::fabs(c[0]))
        major = std::fabs(c[2]) > std::fabs(c[1]) ? 2 : 1;
    else
        major = std::fabs(c[2]) > std::fabs(c[0]) ? 2 : 0;

    const float magnitude = std::fabs(c[major]);
    if (magnitude == 0.0f)
    {
        if (reciprocalLength)
            *reciprocalLength = 0.0f;
        return Vector3f::yAxis;
    }
    const int minor0 = (major + 1) % 3;
    const int minor1 = (major + 2) % 3;
    const float p = c[minor0] / magnitude;
    const float q = c[minor1] / magnitude;
    const float k = float(1.0 / std::sqrt(double(p * p + q * q + 1.0f)));

    Vector3f result;
    result[minor0] = p * k;
    result[minor1] = q * k;
    result[major] = std::copysign(k, c[major]);
    if (reciprocalLength)
        *reciprocalLength = k / magnitude;
    return result;
}

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < 1e-5f || lengthB < 1e-5f)
        return a * (1.0f - t) + b * t;

    const float d = Dot(a, b) / (lengthA * lengthB);
    if (d > 0.99999f)
        return a * (1.0f - t) + b * t;

    const Vector3f unitA = a / lengthA;
    Matrix3x3f rotation;
    if (d < -0.99999f)
        rotation.SetAxisAngle(OrthogonalVector(unitA), t * kPI);
    else
        rotation.SetAxisAngle(Normalize(Cross(a, b)), std::acos(d) * t);
    return rotation.MultiplyVector3(unitA) * (lengthA * (1.0f - t) + lengthB * t);
}
