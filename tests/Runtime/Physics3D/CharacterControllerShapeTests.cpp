#include "Runtime/Physics3D/CharacterController.h"

#include "Runtime/Core/Utilities/ModuleInterfaces.h"

#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/RaycastHit.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class CharacterControllerShapeTest : public PhysicsSceneFixture
{
protected:
    bool RayDown(const Vector3f& from, RaycastHit& hit)
    {
        return GetIRaycastInterface()->RaycastClosest(from, Vector3f(0, -1, 0), kInfinity, ~0u,
                                                      kQueryTriggerUseGlobal, hit);
    }
};
} // namespace

// The controller's capsule (radius 0.3, height 2) is in the scene: a ray from above hits its
// top, at the controller's position after a move, and reports the controller as the collider.
TEST_F(CharacterControllerShapeTest, RaysHitTheControllersCapsuleWhereItMoved)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    floor.Activate();
    GameObject& walker = Make("Walker", Vector3f(0, 1.1f, 0), "CharacterController");
    walker.Activate();
    CharacterController& controller = Get<CharacterController>(walker);

    RaycastHit hit;
    ASSERT_TRUE(RayDown(Vector3f(0, 10, 0), hit));
    EXPECT_EQ(hit.collider, &controller);
    EXPECT_NEAR(hit.distance, 10 - 2.1f, 0.02f);

    for (int frame = 0; frame < 20; ++frame)
        controller.Move(Vector3f(0.1f, -0.1f, 0));
    const Vector3f position = TransformOf(walker).WorldPosition();
    ASSERT_TRUE(RayDown(Vector3f(position.x, 10, 0), hit));
    EXPECT_EQ(hit.collider, &controller);
    EXPECT_NEAR(hit.distance, 10 - (position.y + 1), 0.02f);
    // Its old place is empty: the ray reaches the floor.
    ASSERT_TRUE(RayDown(Vector3f(0, 10, 0), hit));
    EXPECT_EQ(hit.collider, &Get<BoxCollider>(floor));
}

// A body dropped onto the controller lands on its capsule.
TEST_F(CharacterControllerShapeTest, BodiesRestOnTheController)
{
    GameObject& walker = Make("Walker", Vector3f(0, 1, 0), "CharacterController");
    walker.Activate();
    GameObject& box = Make("Box", Vector3f(0, 3, 0), "BoxCollider", "Rigidbody");
    Get<BoxCollider>(box).SetSize(Vector3f(0.2f, 0.2f, 0.2f));
    box.Activate();
    Steps(100);
    EXPECT_NEAR(TransformOf(box).WorldPosition().y, 2.1f, 0.05f);
}
