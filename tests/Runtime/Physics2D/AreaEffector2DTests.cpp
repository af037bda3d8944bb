// The area effector: bodies touching its served colliders are pushed along its direction once
// per step, with its variation and drag; its collider mask decides what the served colliders
// meet.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class AreaEffectorTest : public Physics2DSceneFixture
{
protected:
    // A 10 x 10 trigger area served by an area effector, without gravity in the world.
    AreaEffector2D& Area(const Vector3f& at = Vector3f(0, 0, 0), float zRotationDegrees = 0)
    {
        m_Settings->SetGravity(Vector2f(0, 0));
        GameObject& area = Make("Area", at, "BoxCollider2D", "AreaEffector2D");
        const float half = zRotationDegrees * 0.5f * 0.017453292f;
        TransformOf(area).SetWorldRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
        auto& box = Get<BoxCollider2D>(area);
        box.SetSize(Vector2f(10, 10));
        box.SetIsTrigger(true);
        box.SetUsedByEffector(true);
        area.Activate();
        return Get<AreaEffector2D>(area);
    }
    Rigidbody2D& Body(const Vector3f& at, std::int32_t type = kRigidbodyDynamic)
    {
        GameObject& body = Make("Body", at, "CircleCollider2D", "Rigidbody2D");
        Get<Rigidbody2D>(body).SetBodyType(type, false);
        body.Activate();
        return Get<Rigidbody2D>(body);
    }
};
} // namespace

// A body inside the area accelerates along the effector's direction: force 10 on a body of
// mass m gives 10 / m per second.
TEST_F(AreaEffectorTest, PushesADynamicBodyAlongItsDirection)
{
    AreaEffector2D& effector = Area();
    Rigidbody2D& body = Body(Vector3f(0, 0, 0));
    Steps(2);
    const Vector2f start = body.GetVelocity();
    Steps(10);
    const Vector2f end = body.GetVelocity();
    const float expected = effector.GetForceMagnitude() / body.GetBody()->GetMass() * 10 * 0.02f;
    EXPECT_NEAR(end.x - start.x, expected, expected * 0.02f);
    EXPECT_NEAR(end.y, 0, 1e-4f);
}

// Without the global angle, the game object's rotation turns the force: 90 degrees about z
// pushes along +y.
TEST_F(AreaEffectorTest, LocalAngleFollowsTheGameObjectsRotation)
{
    Area(Vector3f(0, 0, 0), 90);
    Rigidbody2D& body = Body(Vector3f(0, 0, 0));
    Steps(10);
    EXPECT_GT(body.GetVelocity().y, 0.5f);
    EXPECT_NEAR(body.GetVelocity().x, 0, 1e-3f);
}

// Kinematic and static bodies inside the area are neither pushed nor dragged.
TEST_F(AreaEffectorTest, KinematicBodiesAreNotPushed)
{
    AreaEffector2D& effector = Area();
    effector.SetDrag(5);
    Rigidbody2D& body = Body(Vector3f(0, 0, 0), kRigidbodyKinematic);
    body.SetVelocity(Vector2f(0, 1));
    Steps(10);
    EXPECT_NEAR(body.GetVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(body.GetVelocity().y, 1, 1e-6f);
}

// Drag 1 at a step of 0.02 scales the velocity by 1 / 1.02 each step.
TEST_F(AreaEffectorTest, DragScalesTheVelocityEachStep)
{
    AreaEffector2D& effector = Area();
    effector.SetForceMagnitude(0);
    effector.SetDrag(1);
    Rigidbody2D& body = Body(Vector3f(0, 0, 0));
    Steps(2);
    body.SetVelocity(Vector2f(0, 1));
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().y, 1 / 1.02f, 1e-4f);
}

// A variation of 4 on a magnitude of 10 gives magnitudes within [10, 14].
TEST_F(AreaEffectorTest, VariationStaysWithinItsRange)
{
    AreaEffector2D& effector = Area();
    effector.SetForceVariation(4);
    float lowest = 100, highest = -100;
    for (int i = 0; i < 2000; ++i)
    {
        const float magnitude = effector.DrawMagnitude();
        lowest = std::min(lowest, magnitude);
        highest = std::max(highest, magnitude);
    }
    EXPECT_GE(lowest, 10);
    EXPECT_LE(highest, 14);
    EXPECT_LT(lowest, 10.1f);
    EXPECT_GT(highest, 13.9f);
}

// With the mask in use and a layer's bit clear, a body on that layer passes through a served
// solid collider; with the mask off, the layer matrix lets them collide.
TEST_F(AreaEffectorTest, ColliderMaskDecidesInsteadOfTheLayers)
{
    m_Settings->SetGravity(Vector2f(0, -10));
    GameObject& floor = Make("Floor", Vector3f(0, 0, 0), "BoxCollider2D", "AreaEffector2D");
    Get<BoxCollider2D>(floor).SetSize(Vector2f(20, 1));
    Get<BoxCollider2D>(floor).SetUsedByEffector(true);
    auto& effector = Get<AreaEffector2D>(floor);
    effector.SetForceMagnitude(0);
    effector.SetColliderMask(~(1u << 8));
    floor.Activate();
    GameObject& faller = Make("Faller", Vector3f(0, 2, 0), "BoxCollider2D", "Rigidbody2D");
    faller.SetLayer(8);
    faller.Activate();
    Steps(60);
    EXPECT_LT(Get<Rigidbody2D>(faller).GetBody()->GetPosition().y, -1);

    GameObject& second = Make("Second", Vector3f(3, 2, 0), "BoxCollider2D", "Rigidbody2D");
    second.SetLayer(8);
    effector.SetUseColliderMask(false);
    second.Activate();
    Steps(60);
    EXPECT_NEAR(Get<Rigidbody2D>(second).GetBody()->GetPosition().y, 1.0f, 0.05f);
}

// Stored values out of range are clamped; a force target beyond the two is the rigidbody.
TEST_F(AreaEffectorTest, StoredValuesAreClamped)
{
    AreaEffector2D& effector = Area();
    effector.SetForceAngle(720);
    effector.SetDrag(-1);
    effector.SetForceTarget(5);
    effector.SetForceMagnitude(std::numeric_limits<float>::infinity());
    EXPECT_EQ(effector.GetForceAngle(), 359.9999f);
    EXPECT_EQ(effector.GetDrag(), 0);
    EXPECT_EQ(effector.GetForceTarget(), kEffectorForceTargetRigidbody);
    EXPECT_EQ(effector.GetForceMagnitude(), 0);
}

// A disabled effector keeps its contacts: enabled again, it pushes the body already inside.
TEST_F(AreaEffectorTest, ReenabledEffectorPushesBodiesAlreadyInside)
{
    AreaEffector2D& effector = Area();
    Rigidbody2D& body = Body(Vector3f(0, 0, 0));
    effector.SetEnabled(false);
    Steps(5);
    EXPECT_EQ(body.GetVelocity().x, 0);
    EXPECT_FALSE(effector.GetContacts().empty());
    effector.SetEnabled(true);
    Steps(5);
    EXPECT_GT(body.GetVelocity().x, 0.1f);
}

// A body with three shapes inside the area gets one force per step, not three.
TEST_F(AreaEffectorTest, ABodyWithSeveralShapesIsPushedOnce)
{
    Area();
    GameObject& body = Make("Body", Vector3f(0, 0, 0), "Rigidbody2D", "CircleCollider2D",
                            "BoxCollider2D", "CapsuleCollider2D");
    body.Activate();
    Rigidbody2D& rigidbody = Get<Rigidbody2D>(body);
    Steps(2);
    const float start = rigidbody.GetVelocity().x;
    Steps(10);
    const float expected = 10 / rigidbody.GetBody()->GetMass() * 10 * 0.02f;
    EXPECT_NEAR(rigidbody.GetVelocity().x - start, expected, expected * 0.02f);
}
