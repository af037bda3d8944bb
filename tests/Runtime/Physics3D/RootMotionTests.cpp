#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>

namespace
{
class RootMotionTest : public PhysicsSceneFixture
{
protected:
    static void SendRootMotion(GameObject& gameObject, RootMotionData& motion)
    {
        MessageData data;
        data.SetData(&motion, &MessageParameterTypes::RootMotionData);
        gameObject.SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    }
    static Quaternionf QuarterTurnAboutY()
    {
        return Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    }
};
} // namespace

TEST_F(RootMotionTest, KinematicBodyTakesTheDeltaAndTargetRotationOnce)
{
    GameObject& mover = Make("Mover", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    Get<Rigidbody>(mover).SetIsKinematic(true);
    mover.Activate();
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1, 0, 2);
    motion.targetRotation = QuarterTurnAboutY();
    SendRootMotion(mover, motion);
    EXPECT_TRUE(motion.didApply);
    const Velta::Kit::KitTransform pose = Get<Rigidbody>(mover).GetActor()->getGlobalPose();
    EXPECT_NEAR(pose.p.x, 1, 1e-5f);
    EXPECT_NEAR(pose.p.y, 1, 1e-5f);
    EXPECT_NEAR(pose.p.z, 2, 1e-5f);
    EXPECT_NEAR(pose.q.y, std::sqrt(0.5f), 1e-5f);

    // Motion another receiver already applied is left alone.
    SendRootMotion(mover, motion);
    EXPECT_NEAR(Get<Rigidbody>(mover).GetActor()->getGlobalPose().p.x, 1, 1e-5f);
}

TEST_F(RootMotionTest, RotationThatIsNotUnitLengthIsRefused)
{
    GameObject& mover = Make("Mover", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    Get<Rigidbody>(mover).SetIsKinematic(true);
    mover.Activate();
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0, 0, 1);
    motion.targetRotation = Quaternionf(0, 0.5f, 0, 0.5f);
    ScopedLogCapture capture;
    SendRootMotion(mover, motion);
    EXPECT_TRUE(capture.Contains("Rotation quaternions must be unit length."));
    const Velta::Kit::KitTransform pose = Get<Rigidbody>(mover).GetActor()->getGlobalPose();
    EXPECT_NEAR(pose.p.z, 1, 1e-5f);
    EXPECT_NEAR(pose.q.w, 1, 1e-5f);
}

TEST_F(RootMotionTest, CharacterControllerMovesAndTurnsEvenWhenAlreadyApplied)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    Get<BoxCollider>(floor).SetSize(Vector3f(50, 1, 50));
    floor.Activate();
    GameObject& walker = Make("Walker", Vector3f(0, 1.1f, 0), "CharacterController");
    walker.Activate();
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, 0, 0);
    motion.targetRotation = QuarterTurnAboutY();
    motion.didApply = true;
    SendRootMotion(walker, motion);
    EXPECT_NEAR(TransformOf(walker).WorldPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(TransformOf(walker).WorldRotation().y, std::sqrt(0.5f), 1e-5f);

    // A disabled controller ignores it.
    Get<CharacterController>(walker).SetEnabled(false);
    SendRootMotion(walker, motion);
    EXPECT_NEAR(TransformOf(walker).WorldPosition().x, 0.5f, 1e-3f);
}
