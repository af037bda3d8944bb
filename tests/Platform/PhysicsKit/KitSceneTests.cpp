#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Velta::Kit::Test
{
namespace
{
struct ContactLog final : KitSimulationEventCallback
{
    void onConstraintBreak(void*, unsigned) override {}
    void onWake(KitRigidActor**, unsigned) override {}
    void onSleep(KitRigidActor**, unsigned) override {}
    void onContact(const KitContactPairHeader& header, const KitContactPair* pairs,
                   unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
        {
            events.push_back(pairs[i].events);
            const KitVec3 a = header.velocitiesBeforeSolve[0], b = header.velocitiesBeforeSolve[1];
            speeds.push_back(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                       (a.z - b.z) * (a.z - b.z)));
            points.push_back(pairs[i].contactCount);
        }
    }
    void onTrigger(KitTriggerPair* pairs, unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
            triggers.push_back(pairs[i].status);
    }
    std::vector<std::uint32_t> events;
    std::vector<float> speeds;
    std::vector<unsigned> points;
    std::vector<std::uint32_t> triggers;
};

std::uint32_t ReportEverything(std::uint32_t, const KitFilterData&, std::uint32_t,
                               const KitFilterData&, std::uint32_t& flags)
{
    flags |= kKitPairNotifyTouchFound | kKitPairNotifyTouchPersists | kKitPairNotifyTouchLost |
             kKitPairNotifyContactPoints;
    return kKitFilterDefault;
}

std::uint32_t SuppressEverything(std::uint32_t, const KitFilterData&, std::uint32_t,
                                 const KitFilterData&, std::uint32_t&)
{
    return kKitFilterSuppress;
}
} // namespace

// A 1 m box of mass 1 dropped from 5 m onto a floor whose top is at 0 rests at 0.5, sleeps,
// and its first touch reports the free-fall speed at contact.
TEST(KitScene, DroppedBoxSettlesSleepsAndReportsItsImpactSpeed)
{
    KitTestWorld world;
    KitSceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    desc.filterShader = ReportEverything;
    world.scene->release();
    world.scene = new KitScene(desc);
    ContactLog log;
    world.scene->setSimulationEventCallback(&log);
    world.Static(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitRigidDynamic& box = world.Dynamic(KitGeometry::Box({0.5f, 0.5f, 0.5f}), {0, 5, 0});
    world.Step(300);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_TRUE(box.isSleeping());
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), kKitPairNotifyTouchFound);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), kKitPairNotifyTouchFound), 1);
    const float freeFall = std::sqrt(2 * 9.81f * 4.5f);
    EXPECT_NEAR(log.speeds.front(), freeFall, 0.05f * freeFall);
    EXPECT_GT(log.points.front(), 0u);
    EXPECT_TRUE(world.errors.codes.empty());
}

TEST(KitScene, SuppressedPairsPassThroughEachOther)
{
    KitTestWorld world;
    KitSceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    desc.filterShader = SuppressEverything;
    world.scene->release();
    world.scene = new KitScene(desc);
    world.Static(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitRigidDynamic& box = world.Dynamic(KitGeometry::Box({0.5f, 0.5f, 0.5f}), {0, 1, 0});
    world.Step(50);
    EXPECT_LT(box.getGlobalPose().p.y, -1.0f);
}

TEST(KitScene, TriggerShapesReportEnterAndExitWithoutStoppingBodies)
{
    KitTestWorld world;
    ContactLog log;
    world.scene->setSimulationEventCallback(&log);
    auto* trigger = new KitRigidStatic({{}, {0, 0, 0}});
    trigger->attachShape(world.Shape(KitGeometry::Box({2, 0.5f, 2}), kKitShapeTrigger));
    world.scene->addActor(*trigger);
    world.actors.push_back(trigger);
    KitRigidDynamic& ball = world.Dynamic(KitGeometry::Sphere(0.25f), {0, 3, 0});
    world.Step(100);
    EXPECT_LT(ball.getGlobalPose().p.y, -3.0f);
    ASSERT_EQ(log.triggers.size(), 2u);
    EXPECT_EQ(log.triggers[0], kKitPairNotifyTouchFound);
    EXPECT_EQ(log.triggers[1], kKitPairNotifyTouchLost);
    EXPECT_TRUE(log.events.empty());
}

TEST(KitScene, RaycastHitsTheTopFaceOfTheNearestShape)
{
    KitTestWorld world;
    world.Static(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitRigidStatic& box = world.Static(KitGeometry::Box({0.5f, 0.5f, 0.5f}), {0, 0.5f, 0});
    KitRaycastHit hit;
    ASSERT_TRUE(world.scene->raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.actor, &box);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.position.y, 1.0f, 1e-3f);
    EXPECT_FALSE(world.scene->raycast({0, 10, 0}, {0, -1, 0}, 8.5f, hit));
    EXPECT_TRUE(
        world.scene->raycast({0, 10, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), hit));
}

// Bad values never reach Bullet: each is refused with an invalid-parameter report and the
// body keeps its state.
TEST(KitScene, NonFiniteInputIsRefusedAndLeavesTheBodyAsItWas)
{
    KitTestWorld world;
    KitRigidDynamic& body = world.Dynamic(KitGeometry::Sphere(0.5f), {1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf})
    {
        world.errors.codes.clear();
        body.setGlobalPose({{}, {bad, 0, 0}});
        body.setGlobalPose({{bad, 0, 0, 1}, {0, 0, 0}});
        body.setLinearVelocity({0, bad, 0});
        body.setAngularVelocity({0, 0, bad});
        body.addForce({bad, 0, 0});
        body.addTorque({0, bad, 0});
        body.setMass(bad);
        world.scene->simulate(bad);
        KitRaycastHit hit;
        EXPECT_FALSE(world.scene->raycast({0, 0, 0}, {bad, 0, 0}, 1, hit));
        EXPECT_EQ(world.errors.codes.size(), 9u) << bad;
        for (int code : world.errors.codes)
            EXPECT_EQ(code, kKitInvalidParameter);
        EXPECT_EQ(body.getGlobalPose().p.x, 1.0f);
        EXPECT_EQ(body.getLinearVelocity().y, 0.0f);
        EXPECT_EQ(body.getMass(), 1.0f);
    }
    KitRaycastHit hit;
    EXPECT_FALSE(world.scene->raycast({0, 0, 0}, {0, 0, 0}, 1, hit));
}

TEST(KitScene, SphereRollsDownASlopeAtTheSpeedRollingAllows)
{
    KitTestWorld world;
    const float angle = 30.0f * 3.14159265f / 180.0f;
    auto* slope = new KitRigidStatic(
        {{std::sin(angle / 2) * 0, 0, std::sin(angle / 2), std::cos(angle / 2)}, {0, 0, 0}});
    slope->attachShape(world.Shape(KitGeometry::Box({50, 0.5f, 5})));
    world.scene->addActor(*slope);
    world.actors.push_back(slope);
    // Start just above the slope's surface, on its normal.
    const KitVec3 normal{-std::sin(angle), std::cos(angle), 0};
    KitRigidDynamic& ball =
        world.Dynamic(KitGeometry::Sphere(0.5f), {normal.x * 1.001f, normal.y * 1.001f, 0});
    world.Step(50);
    const float t = 50 * 0.02f;
    // A solid sphere rolling without slipping accelerates at 5/7 g sin(angle).
    const KitVec3 v = ball.getLinearVelocity();
    const float speed = std::sqrt(v.x * v.x + v.y * v.y);
    EXPECT_NEAR(speed, 5.0f / 7.0f * 9.81f * std::sin(angle) * t, 0.35f);
}

TEST(KitScene, StepsRunThroughTheDispatcherAndTheCompletionTaskRunsLast)
{
    struct Dispatcher final : KitCpuDispatcher
    {
        void submitTask(KitBaseTask& task) override
        {
            names.emplace_back(task.getName());
            task.run();
            task.release();
        }
        unsigned getWorkerCount() const override { return 1; }
        std::vector<std::string> names;
    } dispatcher;
    struct Completion final : KitLightCpuTask
    {
        void run() override { done = true; }
        const char* getName() const override { return "Completion Task"; }
        bool done = false;
    } completion;
    KitTestWorld world;
    world.scene->getTaskManager()->setCpuDispatcher(&dispatcher);
    completion.setContinuation(world.scene->getTaskManager(), nullptr);
    world.scene->simulate(0.02f, &completion);
    EXPECT_FALSE(completion.done);
    completion.removeReference();
    EXPECT_TRUE(completion.done);
    EXPECT_TRUE(world.scene->fetchResults(true));
    EXPECT_EQ(dispatcher.names, (std::vector<std::string>{"Kit Step", "Completion Task"}));
}
} // namespace Velta::Kit::Test
