#include "Platform/PhysicsKit/KitJoint.h"

#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Velta::Kit::Test
{
namespace
{
constexpr float kPi = 3.14159265f;

// A frame whose x axis (the kit's joint axis) points along world y.
KitTransform AxisAlongY(KitVec3 position)
{
    const float s = std::sqrt(0.5f);
    return {{0, 0, s, s}, position};
}

float Yaw(const KitQuat& q)
{
    return 2 * std::atan2(q.y, q.w);
}
} // namespace

TEST(KitJoint, HingedDoorStopsAtItsLimit)
{
    KitTestWorld world;
    world.scene->setGravity({0, 0, 0});
    KitRigidDynamic& door = world.Dynamic(KitGeometry::Box({0.5f, 1, 0.05f}), {0.5f, 1, 0}, 10);
    KitRevoluteJoint hinge(&door, AxisAlongY({-0.5f, 0, 0}), nullptr, AxisAlongY({0, 1, 0}));
    hinge.setLimit(-kPi / 2, kPi / 2);
    hinge.setRevoluteJointFlags(kKitRevoluteLimitEnabled);
    door.setAngularVelocity({0, 8, 0});
    world.Step(150);
    EXPECT_NEAR(std::fabs(Yaw(door.getGlobalPose().q)), kPi / 2, 0.05f);
    EXPECT_NEAR(std::fabs(hinge.getAngle()), kPi / 2, 0.05f);
    // The hinge holds the door's edge where it was.
    const KitTransform pose = door.getGlobalPose();
    EXPECT_NEAR(pose.p.x, 0.0f, 0.02f);
    EXPECT_NEAR(std::fabs(pose.p.z), 0.5f, 0.02f);
    EXPECT_NEAR(door.getAngularVelocity().y, 0.0f, 0.05f);
}

// A body of mass m on a spring of stiffness k oscillates with the period 2 pi sqrt(m / k).
TEST(KitJoint, SpringJointOscillatesWithTheExpectedPeriod)
{
    KitTestWorld world;
    KitRigidDynamic& weight = world.Dynamic(KitGeometry::Sphere(0.1f), {0, -1.5f, 0}, 1);
    KitDistanceJoint spring(&weight, {}, nullptr, {});
    spring.setStiffness(10);
    spring.setDamping(0);
    spring.setMaxDistance(0);
    spring.setDistanceJointFlags(kKitDistanceMaxEnabled | kKitDistanceSpringEnabled);
    const float equilibrium = -9.81f / 10;
    std::vector<float> upwardCrossings;
    float previous = weight.getGlobalPose().p.y - equilibrium;
    for (int step = 1; step <= 400; ++step)
    {
        world.Step();
        const float offset = weight.getGlobalPose().p.y - equilibrium;
        if (previous < 0 && offset >= 0)
            upwardCrossings.push_back(step * 0.02f - 0.02f * offset / (offset - previous));
        previous = offset;
    }
    ASSERT_GE(upwardCrossings.size(), 3u);
    const float period =
        (upwardCrossings.back() - upwardCrossings.front()) / float(upwardCrossings.size() - 1);
    EXPECT_NEAR(period, 2 * kPi * std::sqrt(1.0f / 10), 0.03f * 2 * kPi * std::sqrt(0.1f));
}

TEST(KitJoint, BreakingJointReportsOnceAndReleasedActorsLeaveIt)
{
    struct BreakLog final : KitSimulationEventCallback
    {
        void onConstraintBreak(void* joints, unsigned count) override
        {
            for (unsigned i = 0; i < count; ++i)
                broken.push_back(static_cast<KitJoint**>(joints)[i]);
        }
        void onWake(KitRigidActor**, unsigned) override {}
        void onSleep(KitRigidActor**, unsigned) override {}
        void onContact(const KitContactPairHeader&, const KitContactPair*, unsigned) override {}
        void onTrigger(KitTriggerPair*, unsigned) override {}
        std::vector<KitJoint*> broken;
    } log;
    KitTestWorld world;
    world.scene->setSimulationEventCallback(&log);
    KitRigidDynamic& weight = world.Dynamic(KitGeometry::Sphere(0.2f), {0, 0, 0}, 5);
    KitFixedJoint joint(&weight, {}, nullptr, {});
    joint.setBreakForce(20, 20);
    world.Step(30);
    ASSERT_EQ(log.broken.size(), 1u);
    EXPECT_EQ(log.broken[0], &joint);
    EXPECT_EQ(joint.getConstraintFlags(), kKitConstraintBroken);
    EXPECT_LT(weight.getGlobalPose().p.y, -0.5f);

    KitRigidDynamic& other = world.Dynamic(KitGeometry::Sphere(0.2f), {3, 0, 0}, 1);
    auto* held = new KitFixedJoint(&other, {}, nullptr, {{}, {3, 0, 0}});
    world.Step(5);
    EXPECT_NEAR(other.getGlobalPose().p.y, 0.0f, 0.01f);
    world.scene->removeActor(other);
    EXPECT_EQ(held->getActor(0), nullptr);
    held->release();
    world.scene->addActor(other);

    world.errors.codes.clear();
    joint.setBreakForce(std::numeric_limits<float>::quiet_NaN(), 1);
    joint.setLocalPose(0, {{0, 0, 0, 0}, {}});
    EXPECT_EQ(world.errors.codes, (std::vector<int>{kKitInvalidParameter, kKitInvalidParameter}));
}
} // namespace Velta::Kit::Test
