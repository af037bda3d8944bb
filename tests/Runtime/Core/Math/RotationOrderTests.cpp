#include "Runtime/Core/Math/RotationOrder.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Geometry>

#include <cmath>

namespace
{
constexpr float kPI = 3.14159265358979f;

Quaternionf FromEigen(const Eigen::Quaternionf& q)
{
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}

// The rotation that applies the three axis rotations to a vector in the given order.
Quaternionf ReferenceEuler(const Vector3f& e, RotationOrder order)
{
    const Eigen::Quaternionf x(Eigen::AngleAxisf(e.x, Eigen::Vector3f(1, 0, 0)));
    const Eigen::Quaternionf y(Eigen::AngleAxisf(e.y, Eigen::Vector3f(0, 1, 0)));
    const Eigen::Quaternionf z(Eigen::AngleAxisf(e.z, Eigen::Vector3f(0, 0, 1)));
    switch (order)
    {
    case kOrderXYZ:
        return FromEigen(z * y * x);
    case kOrderXZY:
        return FromEigen(y * z * x);
    case kOrderYZX:
        return FromEigen(x * z * y);
    case kOrderYXZ:
        return FromEigen(z * x * y);
    case kOrderZXY:
        return FromEigen(y * x * z);
    default:
        return FromEigen(x * y * z);
    }
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    const Quaternionf aligned = Dot(a, b) < 0.0f ? -b : b;
    EXPECT_TRUE(CompareApproximately(a, aligned, tolerance))
        << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << aligned.x << " " << aligned.y
        << " " << aligned.z << " " << aligned.w;
}

const RotationOrder kOrders[] = {kOrderXYZ, kOrderXZY, kOrderYZX, kOrderYXZ, kOrderZXY, kOrderZYX};

// The angle of each order that sits in the middle of the product, whose ±90° is singular.
int MiddleAxis(RotationOrder order)
{
    constexpr int middle[] = {1, 2, 2, 0, 0, 1};
    return middle[order];
}
} // namespace

TEST(RotationOrder, EulerToQuaternionAppliesTheAxesInOrder)
{
    const Vector3f angles(0.3f, -1.1f, 0.7f);
    for (RotationOrder order : kOrders)
    {
        SCOPED_TRACE(order);
        const Quaternionf q = EulerToQuaternion(angles, order);
        ExpectSameRotation(q, ReferenceEuler(angles, order), 1e-6f);
    }
}

TEST(RotationOrder, ScriptOrderIsZThenXThenY)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(0.5f, 0.6f, 0.7f), kOrderScriptDefault);
    const Quaternionf qx(std::sin(0.25f), 0, 0, std::cos(0.25f));
    const Quaternionf qy(0, std::sin(0.3f), 0, std::cos(0.3f));
    const Quaternionf qz(0, 0, std::sin(0.35f), std::cos(0.35f));
    EXPECT_EQ(q, (qy * qx) * qz);
}

TEST(RotationOrder, RoundTripAwayFromTheSingularity)
{
    const Vector3f angleSets[] = {Vector3f(0.3f, -1.1f, 0.7f), Vector3f(-1.4f, 0.2f, 1.3f),
                                  Vector3f(0, 0, 0), Vector3f(1.5f, 1.0f, -1.5f)};
    for (RotationOrder order : kOrders)
        for (const Vector3f& angles : angleSets)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << angles.x << " "
                                            << angles.y << " " << angles.z);
            const Vector3f back = QuaternionToEuler(EulerToQuaternion(angles, order), order);
            EXPECT_TRUE(CompareApproximately(back, angles, 1e-4f))
                << back.x << " " << back.y << " " << back.z;
        }
}

TEST(RotationOrder, SingularRotationsKeepTheirRotation)
{
    for (RotationOrder order : kOrders)
        for (float sign : {1.0f, -1.0f})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " sign " << sign);
            Vector3f angles(0.4f, -0.9f, 1.2f);
            angles[MiddleAxis(order)] = sign * kPI / 2;
            const Quaternionf q = EulerToQuaternion(angles, order);
            const Vector3f euler = QuaternionToEuler(q, order);
            EXPECT_NEAR(std::fabs(euler[MiddleAxis(order)]), kPI / 2, 2e-3f);
            ExpectSameRotation(EulerToQuaternion(euler, order), q, 1e-3f);
        }
}

TEST(RotationOrder, QuarterTurnAboutXInScriptOrderIsSingular)
{
    const Quaternionf q(std::sin(kPI / 4), 0, 0, std::cos(kPI / 4));
    const Vector3f euler = QuaternionToEuler(q, kOrderZXY);
    // 2s rounds to -0.99999994, where asin is steep: X lands within 4e-4 of a quarter turn.
    EXPECT_NEAR(euler.x, kPI / 2, 1e-3f);
    EXPECT_EQ(euler.y, 0.0f);
    EXPECT_EQ(euler.z, 0.0f);
}

TEST(RotationOrder, OrderOutsideTheRangeIsTheScriptOrder)
{
    const Vector3f angles(0.3f, -1.1f, 0.7f);
    const Quaternionf expected = EulerToQuaternion(angles, kOrderScriptDefault);
    for (int bad : {-1, 6, 1000})
    {
        EXPECT_EQ(EulerToQuaternion(angles, RotationOrder(bad)), expected);
        EXPECT_EQ(QuaternionToEuler(expected, RotationOrder(bad)),
                  QuaternionToEuler(expected, kOrderScriptDefault));
    }
}
