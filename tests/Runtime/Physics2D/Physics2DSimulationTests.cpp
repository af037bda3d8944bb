// Bodies falling, resting, sliding and touching in the 2D world, stepped through the manager.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DAllocation.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <optional>

namespace
{
class Physics2DSimulation : public Physics2DSceneFixture
{
protected:
    // A long edge along the x axis through `height`, turned by `degrees` about the origin.
    GameObject& Ground(float height = 0, float degrees = 0)
    {
        GameObject& ground = Make("Ground", Vector3f(0, height, 0), "EdgeCollider2D");
        const float half = degrees * 3.14159265f / 360;
        TransformOf(ground).SetWorldRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
        const Vector2f points[] = {Vector2f(-50, 0), Vector2f(50, 0)};
        Get<EdgeCollider2D>(ground).SetPoints(points, 2);
        ground.Activate();
        return ground;
    }
};
} // namespace

// The sample scene's case: a 1 x 1 box dropped from 4 m onto an edge at y = 0 ends at rest at
// 0.5 within the contact skins of the two shapes, reporting one enter with an upward normal.
TEST_F(Physics2DSimulation, DroppedBoxRestsOnTheEdgeAndReportsOneEnter)
{
    GameObject& ground = Ground();
    GameObject& box = Make("Box", Vector3f(0, 4, 0), "BoxCollider2D", "Rigidbody2D",
                           "ContactProbe2D");
    box.Activate();
    Rigidbody2D& body = Get<Rigidbody2D>(box);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(Get<BoxCollider2D>(box).GetAttachedRigidbody(false), &body);
    EXPECT_EQ(Get<EdgeCollider2D>(ground).GetAttachedRigidbody(false), nullptr);
    EXPECT_EQ(Get<EdgeCollider2D>(ground).GetFixtures().front()->GetBody(),
              GetWorld2D()->GetGroundBody());

    Steps(300);
    EXPECT_NEAR(TransformOf(box).WorldPosition().y, 0.5f,
                2 * m_Settings->GetDefaultContactOffset());
    EXPECT_NEAR(TransformOf(box).WorldPosition().x, 0.0f, 1e-4f);
    EXPECT_FALSE(body.GetBody()->IsAwake());
    const ContactProbe2D& probe = Get<ContactProbe2D>(box);
    EXPECT_EQ(probe.Count("enter"), 1);
    EXPECT_EQ(probe.Count("exit"), 0);
    ASSERT_FALSE(probe.received.empty());
    EXPECT_EQ(probe.received.front().other, &Get<EdgeCollider2D>(ground));
    EXPECT_NEAR(probe.received.front().normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(probe.received.front().points, 2);
}

// A capsule held upright slides down a 30 degree slope with a = g (sin 30 - mu cos 30); its
// contact with the edge goes through the module's capsule manifold.
TEST_F(Physics2DSimulation, CapsuleSlidesDownASlopeAtTheSpeedItsFrictionAllows)
{
    Ground(0, 30);
    GameObject& capsule = Make("Capsule", Vector3f(0, 0.6f, 0), "CapsuleCollider2D",
                               "Rigidbody2D");
    Get<Rigidbody2D>(capsule).SetConstraints(Rigidbody2D::kFreezeRotation);
    capsule.Activate();
    Rigidbody2D& body = Get<Rigidbody2D>(capsule);
    Steps(25);
    const Vector2f start = body.GetVelocity();
    Steps(50);
    const Vector2f end = body.GetVelocity();
    const float along = [](const Vector2f& v) {
        return -(v.x * std::cos(0.5235988f) + v.y * std::sin(0.5235988f));
    }(Vector2f(end.x - start.x, end.y - start.y));
    const float expected = 9.81f * (0.5f - 0.4f * std::cos(0.5235988f)) * 1.0f;
    EXPECT_NEAR(along, expected, expected * 0.1f);
    EXPECT_GT(TransformOf(capsule).WorldPosition().y, -1.0f) << "it fell through the slope";
}

// A body falling through a trigger: the trigger's game object hears one enter and one exit,
// each naming the body's collider; no collision message arrives.
TEST_F(Physics2DSimulation, TriggerEnterAndExitArriveOnceEach)
{
    GameObject& trigger = Make("Trigger", Vector3f(0, 2, 0), "BoxCollider2D", "ContactProbe2D");
    Get<BoxCollider2D>(trigger).SetIsTrigger(true);
    trigger.Activate();
    GameObject& ball = Make("Ball", Vector3f(0, 5, 0), "CircleCollider2D", "Rigidbody2D");
    ball.Activate();
    Steps(150);
    ASSERT_LT(TransformOf(ball).WorldPosition().y, 0.0f);
    const ContactProbe2D& probe = Get<ContactProbe2D>(trigger);
    EXPECT_EQ(probe.Count("trigger enter"), 1);
    EXPECT_EQ(probe.Count("trigger exit"), 1);
    EXPECT_GE(probe.Count("trigger stay"), 1);
    EXPECT_EQ(probe.Count("enter"), 0);
    for (const ContactProbe2D::Received& entry : probe.received)
        EXPECT_EQ(entry.other, &Get<CircleCollider2D>(ball));
}

// Two capsules end to end, caps touching, collide through the single-point fallback; side by
// side they give a two-point face manifold. Both rest on each other without sinking.
TEST_F(Physics2DSimulation, StackedCapsulesRestOnEachOther)
{
    Ground();
    GameObject& lower = Make("Lower", Vector3f(0, 0.52f, 0), "CapsuleCollider2D", "Rigidbody2D");
    Get<CapsuleCollider2D>(lower).SetDirection(kCapsuleHorizontal);
    Get<CapsuleCollider2D>(lower).SetSize(Vector2f(2, 1));
    lower.Activate();
    GameObject& upper = Make("Upper", Vector3f(0, 1.6f, 0), "CapsuleCollider2D", "Rigidbody2D",
                             "ContactProbe2D");
    Get<CapsuleCollider2D>(upper).SetDirection(kCapsuleHorizontal);
    Get<CapsuleCollider2D>(upper).SetSize(Vector2f(2, 1));
    upper.Activate();
    Steps(200);
    EXPECT_NEAR(TransformOf(upper).WorldPosition().y, 1.5f, 0.05f);
    EXPECT_NEAR(TransformOf(lower).WorldPosition().y, 0.5f, 0.05f);
    const ContactProbe2D& probe = Get<ContactProbe2D>(upper);
    ASSERT_GE(probe.Count("enter"), 1);
    EXPECT_EQ(probe.received.front().points, 2);
}

// The library's allocations carry the module's label: building a world and shapes goes
// through the routines the module puts in place of the library's.
TEST_F(Physics2DSimulation, LibraryAllocationsAreCounted)
{
    const Physics2DAllocationCounts before = GetPhysics2DAllocationCounts();
    for (int i = 0; i < 40; ++i)
    {
        GameObject& box = Make("Box", Vector3f(static_cast<float>(i) * 2, 3, 0), "BoxCollider2D",
                               "Rigidbody2D");
        box.Activate();
    }
    Steps(2);
    const Physics2DAllocationCounts after = GetPhysics2DAllocationCounts();
    EXPECT_GT(after.totalBlocks, before.totalBlocks);
    EXPECT_GT(after.liveBlocks, 0u);
}

// Removing the rigidbody moves its collider's shapes onto the ground body; deactivating the
// game object destroys them.
TEST_F(Physics2DSimulation, CollidersFollowTheirRigidbodyAndGameObject)
{
    GameObject& box = Make("Box", Vector3f(1, 2, 0), "BoxCollider2D", "Rigidbody2D");
    box.Activate();
    BoxCollider2D& collider = Get<BoxCollider2D>(box);
    ASSERT_EQ(collider.GetFixtures().size(), 1u);
    DestroyObjectChecked(&Get<Rigidbody2D>(box), false);
    ASSERT_EQ(collider.GetFixtures().size(), 1u);
    EXPECT_EQ(collider.GetFixtures().front()->GetBody(), GetWorld2D()->GetGroundBody());
    box.SetActive(false);
    EXPECT_TRUE(collider.GetFixtures().empty());
}

// A rigidbody 70 levels deep is filed at depth 63 and still written back.
TEST_F(Physics2DSimulation, DeeplyNestedBodyIsWrittenBack)
{
    GameObject& root = Make("Level0", Vector3f(0, 0, 0), "ContactProbe2D");
    Transform* parent = &TransformOf(root);
    GameObject* deep = nullptr;
    for (int level = 1; level <= 71; ++level)
    {
        const bool last = level == 71;
        GameObject* child = CreateGameObjectWithHideFlags(
            "Level", false, 0, "Transform", last ? "CircleCollider2D" : "ContactProbe2D",
            last ? "Rigidbody2D" : nullptr, nullptr);
        TransformOf(*child).SetParent(parent, Transform::kWorldPositionStays);
        parent = &TransformOf(*child);
        deep = child;
    }
    TransformOf(*deep).SetWorldPosition(Vector3f(0, 10, 0));
    root.Activate();
    for (Transform* t = parent; t; t = t->GetParent())
        t->GetGameObject()->Activate();
    ASSERT_NE(Get<Rigidbody2D>(*deep).GetBody(), nullptr);
    Steps(10);
    EXPECT_LT(TransformOf(*deep).WorldPosition().y, 10.0f);
}

namespace
{
class SteppedTime2D : public TimeManager
{
public:
    SteppedTime2D() : TimeManager(kMemDefault, kCreateObjectDefault) {}
    ~SteppedTime2D() override = default;
    static double s_Now;
    static double Now() { return s_Now; }
};
double SteppedTime2D::s_Now = 0;
} // namespace

// Frames of 1/60 s over fixed steps of 0.02 s: a falling interpolated body shows a pose between
// its last two simulated ones (above the simulated one), an extrapolated one a pose ahead
// (below it); a body without either shows the simulated pose; a teleport is shown unblended.
TEST_F(Physics2DSimulation, InterpolatedAndExtrapolatedBodiesShowPosesBetweenSteps)
{
    SteppedTime2D::s_Now = 0;
    TimeManager::SetRealTimeFunction(&SteppedTime2D::Now);
    std::optional<SteppedTime2D> time;
    time.emplace();
    time->ResetTime(true);
    SetManagerInSlot(kTimeManagerSlot, &*time);

    GameObject& blended = Make("Blended", Vector3f(0, 50, 0), "CircleCollider2D", "Rigidbody2D");
    Get<Rigidbody2D>(blended).SetInterpolate(1);
    blended.Activate();
    GameObject& ahead = Make("Ahead", Vector3f(5, 50, 0), "CircleCollider2D", "Rigidbody2D");
    Get<Rigidbody2D>(ahead).SetInterpolate(2);
    ahead.Activate();
    GameObject& plain = Make("Plain", Vector3f(10, 50, 0), "CircleCollider2D", "Rigidbody2D");
    plain.Activate();

    int between = 0, beyond = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        SteppedTime2D::s_Now += 1.0 / 60;
        time->StepFrameTime();
        while (time->StepFixedTime())
        {
            GetFixedBehaviourManager().IntegrateLists();
            GetFixedBehaviourManager().Update();
            Manager().Simulate();
        }
        Manager().Interpolate();
        const float shown = TransformOf(blended).WorldPosition().y;
        const float simulated = Get<Rigidbody2D>(blended).GetBody()->GetPosition().y;
        between += shown > simulated + 1e-4f;
        EXPECT_GE(shown, simulated - 1e-4f) << frame;
        const float aheadShown = TransformOf(ahead).WorldPosition().y;
        beyond += aheadShown < Get<Rigidbody2D>(ahead).GetBody()->GetPosition().y - 1e-4f;
        EXPECT_FLOAT_EQ(TransformOf(plain).WorldPosition().y, Get<Rigidbody2D>(plain).GetBody()->GetPosition().y);
    }
    EXPECT_GT(between, 10);
    EXPECT_GT(beyond, 10);

    TransformOf(blended).SetWorldPosition(Vector3f(0, 100, 0));
    Manager().Interpolate();
    EXPECT_EQ(TransformOf(blended).WorldPosition().y, 100);

    SetManagerInSlot(kTimeManagerSlot, nullptr);
    time.reset();
    TimeManager::SetRealTimeFunction(nullptr);
}
