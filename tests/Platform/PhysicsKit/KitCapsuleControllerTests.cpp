#include "Platform/PhysicsKit/KitCapsuleController.h"

#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Velta::Kit::Test
{
namespace
{
// A capsule of radius 0.3 and total height 2 standing on a floor whose top is at 0.
KitCapsuleControllerDesc Walker()
{
    KitCapsuleControllerDesc desc;
    desc.radius = 0.3f;
    desc.height = 1.4f;
    desc.position = {0, 1.05f, 0};
    desc.stepOffset = 0.35f;
    desc.slopeLimit = std::cos(45 * 3.14159265f / 180);
    desc.contactOffset = 0.02f;
    return desc;
}

float BottomOf(const KitCapsuleController& controller)
{
    return controller.getPosition().y - controller.getHeight() / 2 - controller.getRadius();
}
} // namespace

TEST(KitCapsuleController, ClimbsAStepLowerThanItsStepOffset)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({20, 0.5f, 20}), {0, -0.5f, 0});
    world.Static(KitGeometry::Box({2, 0.15f, 2}), {3, 0.15f, 0}); // 0.3 m high, from x = 1
    KitCapsuleController walker(*world.scene, Walker());
    unsigned flags = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        flags = walker.move({0.1f, -0.2f, 0}, 0.001f, 0.02f);
    }
    EXPECT_NEAR(walker.getPosition().x, 4.0f, 0.05f);
    EXPECT_NEAR(BottomOf(walker), 0.3f, 0.05f);
    EXPECT_TRUE(flags & kKitControllerCollisionDown);
}

TEST(KitCapsuleController, WallsAndStepsHigherThanTheOffsetStopIt)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({20, 0.5f, 20}), {0, -0.5f, 0});
    world.Static(KitGeometry::Box({2, 0.25f, 2}), {3, 0.25f, 0}); // 0.5 m high
    KitCapsuleController walker(*world.scene, Walker());
    unsigned flags = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        flags = walker.move({0.1f, -0.2f, 0}, 0.001f, 0.02f);
    }
    EXPECT_NEAR(walker.getPosition().x, 1.0f - 0.3f, 0.05f);
    EXPECT_NEAR(BottomOf(walker), 0.0f, 0.05f);
    EXPECT_TRUE(flags & kKitControllerCollisionSides);
}

TEST(KitCapsuleController, StopsAtASlopeSteeperThanItsLimit)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({20, 0.5f, 20}), {0, -0.5f, 0});
    // A 60-degree ramp rising towards +x, its foot at x = 1.
    const float angle = 60 * 3.14159265f / 180;
    auto* ramp = new KitRigidStatic({{0, 0, std::sin(angle / 2), std::cos(angle / 2)},
                                     {1 + 2 * std::cos(angle), 2 * std::sin(angle), 0}});
    ramp->attachShape(world.Shape(KitGeometry::Box({2, 0.01f, 3})));
    world.scene->addActor(*ramp);
    world.actors.push_back(ramp);
    KitCapsuleController walker(*world.scene, Walker());
    for (int frame = 0; frame < 60; ++frame)
        walker.move({0.1f, -0.2f, 0}, 0.001f, 0.02f);
    EXPECT_LT(walker.getPosition().x, 1.2f);
    EXPECT_LT(BottomOf(walker), 0.3f);
}

TEST(KitCapsuleController, WalksUpASlopeWithinItsLimit)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({20, 0.5f, 20}), {0, -0.5f, 0});
    const float angle = 30 * 3.14159265f / 180;
    auto* ramp = new KitRigidStatic({{0, 0, std::sin(angle / 2), std::cos(angle / 2)},
                                     {1 + 4 * std::cos(angle), 4 * std::sin(angle), 0}});
    ramp->attachShape(world.Shape(KitGeometry::Box({4, 0.01f, 3})));
    world.scene->addActor(*ramp);
    world.actors.push_back(ramp);
    KitCapsuleController walker(*world.scene, Walker());
    for (int frame = 0; frame < 40; ++frame)
        walker.move({0.1f, -0.2f, 0}, 0.001f, 0.02f);
    EXPECT_GT(walker.getPosition().x, 3.0f);
    EXPECT_GT(BottomOf(walker), 0.8f);
}

TEST(KitCapsuleController, RefusesNonFiniteMovesAndIgnoresTinyOnes)
{
    KitTestWorld world;
    KitCapsuleController walker(*world.scene, Walker());
    const KitVec3 start = walker.getPosition();
    EXPECT_EQ(walker.move({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0, 0.02f), 0u);
    EXPECT_EQ(world.errors.codes, std::vector<int>{kKitInvalidParameter});
    EXPECT_EQ(walker.move({0.0001f, 0, 0}, 0.001f, 0.02f), 0u);
    EXPECT_EQ(walker.getPosition().x, start.x);
    EXPECT_FALSE(walker.setPosition({0, std::numeric_limits<float>::infinity(), 0}));
}
} // namespace Velta::Kit::Test

namespace Velta::Kit::Test
{
namespace
{
class RecordingHitReport final : public KitUserControllerHitReport
{
public:
    void onShapeHit(const KitControllerShapeHit& hit) override { hits.push_back(hit); }
    std::vector<KitControllerShapeHit> hits;
};
} // namespace

TEST(KitCapsuleController, ReportsEveryShapeAMoveTouches)
{
    KitTestWorld world;
    KitShape* floor = world.Static(KitGeometry::Box({20, 0.5f, 20}), {0, -0.5f, 0}).getShape(0);
    KitShape* wall = world.Static(KitGeometry::Box({0.5f, 2, 2}), {1.5f, 2, 0}).getShape(0);
    RecordingHitReport report;
    KitCapsuleControllerDesc desc = Walker();
    desc.reportCallback = &report;
    KitCapsuleController walker(*world.scene, desc);

    walker.move({2, -0.1f, 0}, 0.001f, 0.02f);
    ASSERT_GE(report.hits.size(), 2u);
    const KitControllerShapeHit& first = report.hits.front();
    EXPECT_EQ(first.controller, &walker);
    EXPECT_EQ(first.shape, wall);
    EXPECT_NEAR(first.worldNormal.x, -1, 1e-3f);
    EXPECT_NEAR(first.worldPos.x, 1.0f, 0.01f);
    EXPECT_NEAR(first.dir.x, 1, 1e-5f);
    EXPECT_GT(first.length, 0.0f);
    const KitControllerShapeHit& last = report.hits.back();
    EXPECT_EQ(last.shape, floor);
    EXPECT_NEAR(last.worldNormal.y, 1, 1e-3f);
    EXPECT_NEAR(last.dir.y, -1, 1e-5f);

    // A move through free space reports nothing.
    report.hits.clear();
    walker.move({-0.5f, 0.3f, 0}, 0.001f, 0.02f);
    EXPECT_TRUE(report.hits.empty());
}
} // namespace Velta::Kit::Test
