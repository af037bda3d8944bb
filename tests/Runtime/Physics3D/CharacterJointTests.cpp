#include "Runtime/Physics3D/CharacterJoint.h"

#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <algorithm>
#include <cmath>

using namespace Velta::Kit;

namespace
{
constexpr float kDegrees = 180.0f / 3.14159265f;

class CharacterJointTest : public PhysicsSceneFixture
{
protected:
    GameObject& MakeJointed()
    {
        m_Manager->SetGravity(Vector3f(0, 0, 0));
        GameObject& limb =
            Make("Limb", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody", "CharacterJoint");
        Get<BoxCollider>(limb).SetSize(Vector3f(0.4f, 0.4f, 0.4f));
        return limb;
    }
    static KitD6Joint& KitOf(GameObject& limb)
    {
        return *static_cast<KitD6Joint*>(Get<Velta::CharacterJoint>(limb).GetKitJoint());
    }
    // The body's turn about an axis through its centre, in degrees, from its rotation.
    static float TurnAbout(GameObject& limb, int axis)
    {
        const Quaternionf q = TransformOf(limb).WorldRotation();
        const float component = axis == 0 ? q.x : (axis == 1 ? q.y : q.z);
        return 2 * std::atan2(component, q.w) * kDegrees;
    }
};
} // namespace

TEST_F(CharacterJointTest, LimitsAreKeptInRange)
{
    GameObject& limb = MakeJointed();
    Velta::CharacterJoint& joint = Get<Velta::CharacterJoint>(limb);
    joint.SetHighTwistLimit({30, 0, 0});
    joint.SetLowTwistLimit({50, 0, 0});
    EXPECT_EQ(joint.GetLowTwistLimit().limit, 30);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 30);
    joint.SetHighTwistLimit({20, 2, -1});
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 30);
    EXPECT_EQ(joint.GetHighTwistLimit().bounciness, 1);
    EXPECT_EQ(joint.GetHighTwistLimit().contactDistance, 0);

    const float swings[][2] = {{1, 3}, {200, 177}, {-10, 3}, {0, 0}, {90, 90}};
    for (const auto& swing : swings)
    {
        joint.SetSwing1Limit({swing[0], 0, 0});
        EXPECT_EQ(joint.GetSwing1Limit().limit, swing[1]) << swing[0];
    }
    joint.SetTwistLimitSpring({-4, std::nanf("")});
    EXPECT_EQ(joint.GetTwistLimitSpring().spring, 0);
    EXPECT_EQ(joint.GetTwistLimitSpring().damper, 0);
}

TEST_F(CharacterJointTest, KitJointLocksPositionAndMapsTheLimits)
{
    GameObject& limb = MakeJointed();
    Velta::CharacterJoint& joint = Get<Velta::CharacterJoint>(limb);
    joint.SetLowTwistLimit({10, 0, 0});
    joint.SetHighTwistLimit({10, 0.5f, 0});
    joint.SetSwing2Limit({0, 0, 0});
    limb.Activate();
    KitD6Joint& kit = KitOf(limb);
    for (int axis : {kKitD6X, kKitD6Y, kKitD6Z, kKitD6Twist, kKitD6Swing2})
        EXPECT_EQ(kit.getMotion(axis), kKitD6Locked) << axis;
    EXPECT_EQ(kit.getMotion(kKitD6Swing1), kKitD6Limited);
    EXPECT_NEAR(kit.getSwingLimit().yAngle, 40 / kDegrees, 1e-5f);
    EXPECT_NEAR(kit.getSwingLimit().zAngle, 1.5707964f, 1e-6f);
    // The bouncy high limit was set last and decides the pair's contact distance.
    EXPECT_EQ(kit.getTwistLimit().contactDistance, 1e-5f);
    EXPECT_EQ(kit.getTwistLimit().restitution, 0.5f);
    EXPECT_EQ(kit.getSwingLimit().contactDistance, 0.2f);

    joint.SetHighTwistLimit({60, 0, 30});
    EXPECT_EQ(kit.getMotion(kKitD6Twist), kKitD6Limited);
    EXPECT_NEAR(kit.getTwistLimit().upper, 60 / kDegrees, 1e-5f);
    EXPECT_NEAR(kit.getTwistLimit().contactDistance, 30 / kDegrees, 1e-5f);
    joint.SetSwingLimitSpring({5, 1});
    EXPECT_EQ(kit.getSwingLimit().stiffness, 5);
    EXPECT_EQ(kit.getSwingLimit().damping, 1);
}

// Spun about the twist axis either way, the limb stops at the low and the high twist limits
// (-20 and 70 degrees: the world's frame turns against the limb's); swung about the swing axis it stops at the 40-degree swing limit.
TEST_F(CharacterJointTest, SpinningLimbStopsAtItsLimits)
{
    struct Case
    {
        Vector3f spin;
        int axis;
        float expected;
    };
    const Case cases[] = {
        {{3, 0, 0}, 0, 20}, {{-3, 0, 0}, 0, 70}, {{0, 3, 0}, 1, 40}, {{0, 0, 3}, 2, 40}};
    float reached[4];
    int index = 0;
    for (const Case& c : cases)
    {
        GameObject& limb = MakeJointed();
        limb.Activate();
        ASSERT_NE(Get<Velta::CharacterJoint>(limb).GetKitJoint(), nullptr);
        Get<Rigidbody>(limb).GetActor()->setAngularVelocity({c.spin.x, c.spin.y, c.spin.z});
        Steps(100);
        reached[index++] = std::fabs(TurnAbout(limb, c.axis));
        const Vector3f position = TransformOf(limb).WorldPosition();
        EXPECT_NEAR(position.y, 2.0f, 0.01f);
        DestroyGameObjectHierarchy(limb);
        m_Objects.clear();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(reached[i], cases[i].expected, 3) << i;
}

TEST_F(CharacterJointTest, ResetGivesTheRagdollDefaults)
{
    GameObject& limb = MakeJointed();
    Velta::CharacterJoint& joint = Get<Velta::CharacterJoint>(limb);
    EXPECT_EQ(joint.GetProjectionAngle(), 180);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -20);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 40);
}
