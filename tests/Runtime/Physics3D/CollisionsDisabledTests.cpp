#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

namespace
{
using CollisionsDisabledTest = PhysicsSceneFixture;
const Vector3f kDown(0, -1, 0);
} // namespace

TEST_F(CollisionsDisabledTest, BodyFallsThroughTheFloorAndRaysPassIt)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    Get<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
    floor.Activate();
    GameObject& ghost = Make("Ghost", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody");
    Get<Rigidbody>(ghost).SetCollisionsEnabled(false);
    ghost.Activate();

    RaycastHit hit;
    ASSERT_TRUE(GetIRaycastInterface()->RaycastClosest(Vector3f(0, 10, 0), kDown, 100, ~0u,
                                                       kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.collider, &Get<BoxCollider>(floor));

    Steps(100);
    EXPECT_LT(TransformOf(ghost).WorldPosition().y, -1.0f);

    // Enabled again, the body is seen and lands.
    Get<Rigidbody>(ghost).SetCollisionsEnabled(true);
    TransformOf(ghost).SetWorldPosition(Vector3f(0, 2, 0));
    Get<Rigidbody>(ghost).SetVelocity(Vector3f());
    ASSERT_TRUE(GetIRaycastInterface()->RaycastClosest(Vector3f(0, 10, 0), kDown, 100, ~0u,
                                                       kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.collider, &Get<BoxCollider>(ghost));
    Steps(150);
    EXPECT_NEAR(TransformOf(ghost).WorldPosition().y, 0.5f, 0.05f);
}
