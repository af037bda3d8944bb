#include "Runtime/Core/Math/RotationOrder.h"

#include <algorithm>
#include <cmath>

namespace
{
// The float32 nearest to 0.499999: beyond it a rotation is at the gimbal singularity.
constexpr float kSingularityTest = 0.499999f;

RotationOrder ValidOrder(RotationOrder order)
{
    return order >= kOrderXYZ && order <= kOrderZYX ? order : kOrderScriptDefault;
}

// asin of v clamped to [-1, 1], in double precision.
float ClampedAsin(float v)
{
    return float(std::asin(std::clamp(double(v), -1.0, 1.0)));
}

struct QuaternionProducts
{
    float xx, yy, zz, ww, xy, xz, xw, yz, yw, zw;

    explicit QuaternionProducts(const Quaternionf& q)
        : xx(q.x * q.x), yy(q.y * q.y), zz(q.z * q.z), ww(q.w * q.w), xy(q.x * q.y), xz(q.x * q.z),
          xw(q.x * q.w), yz(q.y * q.z), yw(q.y * q.w), zw(q.z * q.w)
    {
    }
};

Vector3f ToEulerXYZ(const QuaternionProducts& p)
{
    const float s = p.xz - p.yw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(std::atan2(2.0f * (p.yz + p.xw), p.ww - p.xx - p.yy + p.zz),
                        -ClampedAsin(2.0f * s),
                        std::atan2(2.0f * (p.xy + p.zw), p.ww + p.xx - p.yy - p.zz));
    return Vector3f(0.0f, -ClampedAsin(2.0f * s),
                    std::atan2((p.xz - p.yw) * (p.xw - p.yz) + (p.yz + p.xw) * (p.xz + p.yw),
                               (p.yz + p.xw) * (p.xw - p.yz) - (p.xz - p.yw) * (p.xz + p.yw)));
}

Vector3f ToEulerXZY(const QuaternionProducts& p)
{
    const float s = p.xy + p.zw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(std::atan2(2.0f * (p.xw - p.yz), p.ww - p.xx + p.yy - p.zz),
                        std::atan2(2.0f * (p.yw - p.xz), p.ww + p.xx - p.yy - p.zz),
                        ClampedAsin(2.0f * s));
    return Vector3f(0.0f,
                    std::atan2((p.xy + p.zw) * (p.yz + p.xw) + (p.xw - p.yz) * (p.xy - p.zw),
                               (p.xw - p.yz) * (p.yz + p.xw) - (p.xy + p.zw) * (p.xy - p.zw)),
                    ClampedAsin(2.0f * s));
}

Vector3f ToEulerYZX(const QuaternionProducts& p)
{
    const float s = p.xy - p.zw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(std::atan2(2.0f * (p.yz + p.xw), p.ww - p.xx + p.yy - p.zz),
                        std::atan2(2.0f * (p.xz + p.yw), p.ww + p.xx - p.yy - p.zz),
                        -ClampedAsin(2.0f * s));
    return Vector3f(std::atan2((p.xy - p.zw) * (p.yw - p.xz) + (p.xz + p.yw) * (p.xy + p.zw),
                               (p.xz + p.yw) * (p.yw - p.xz) - (p.xy - p.zw) * (p.xy + p.zw)),
                    0.0f, -ClampedAsin(2.0f * s));
}

Vector3f ToEulerYXZ(const QuaternionProducts& p)
{
    const float s = p.yz + p.xw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(ClampedAsin(2.0f * s),
                        std::atan2(2.0f * (p.yw - p.xz), p.ww - p.xx - p.yy + p.zz),
                        std::atan2(2.0f * (p.zw - p.xy), p.ww - p.xx + p.yy - p.zz));
    return Vector3f(ClampedAsin(2.0f * s), 0.0f,
                    std::atan2((p.yz + p.xw) * (p.xz + p.yw) + (p.yw - p.xz) * (p.yz - p.xw),
                               (p.yw - p.xz) * (p.xz + p.yw) - (p.yz + p.xw) * (p.yz - p.xw)));
}

Vector3f ToEulerZXY(const QuaternionProducts& p)
{
    const float s = p.yz - p.xw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(-ClampedAsin(2.0f * s),
                        std::atan2(2.0f * (p.xz + p.yw), p.ww - p.xx - p.yy + p.zz),
                        std::atan2(2.0f * (p.xy + p.zw), p.ww - p.xx + p.yy - p.zz));
    return Vector3f(-ClampedAsin(2.0f * s),
                    std::atan2((p.xy + p.zw) * (p.yz + p.xw) + (p.xw - p.yz) * (p.xy - p.zw),
                               (p.xw - p.yz) * (p.yz + p.xw) - (p.xy + p.zw) * (p.xy - p.zw)),
                    0.0f);
}

Vector3f ToEulerZYX(const QuaternionProducts& p)
{
    const float s = p.xz + p.yw;
    if (std::fabs(s) < kSingularityTest)
        return Vector3f(std::atan2(2.0f * (p.xw - p.yz), p.ww - p.xx - p.yy + p.zz),
                        ClampedAsin(2.0f * s),
                        std::atan2(2.0f * (p.zw - p.xy), p.ww + p.xx - p.yy - p.zz));
    return Vector3f(std::atan2((p.xz + p.yw) * (p.xy + p.zw) + (p.zw - p.xy) * (p.xz - p.yw),
                               (p.zw - p.xy) * (p.xy + p.zw) - (p.xz + p.yw) * (p.xz - p.yw)),
                    ClampedAsin(2.0f * s), 0.0f);
}
} // namespace

Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order)
{
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));
    switch (ValidOrder(order))
    {
    case kOrderXYZ:
        return (qz * qy) * qx;
    case kOrderXZY:
        return (qy * qz) * qx;
    case kOrderYZX:
        return (qx * qz) * qy;
    case kOrderYXZ:
        return (qz * qx) * qy;
    case kOrderZXY:
    default:
        return (qy * qx) * qz;
    case kOrderZYX:
        return (qx * qy) * qz;
    }
}

Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    const QuaternionProducts products(q);
    switch (ValidOrder(order))
    {
    case kOrderXYZ:
        return ToEulerXYZ(products);
    case kOrderXZY:
        return ToEulerXZY(products);
    case kOrderYZX:
        return ToEulerYZX(products);
    case kOrderYXZ:
        return ToEulerYXZ(products);
    case kOrderZXY:
    default:
        return ToEulerZXY(products);
    case kOrderZYX:
        return ToEulerZYX(products);
    }
}
