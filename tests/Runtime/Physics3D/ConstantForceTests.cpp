#include "Runtime/Physics3D/ConstantForce.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>

namespace
{
class ConstantForceTest : public PhysicsSceneFixture
{
protected:
    // A 2 kg sphere without gravity, optionally turned about y before it activates.
    GameObject& MakeBody(float yawDegrees = 0)
    {
        m_Manager->SetGravity(Vector3f(0, 0, 0));
        GameObject& body = Make("Body", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody",
                                "ConstantForce");
        const float half = yawDegrees * 3.14159265f / 360;
        TransformOf(body).SetWorldRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));
        Get<Rigidbody>(body).SetMass(2);
        body.Activate();
        return body;
    }
};
} // namespace

// Each constant pushes the body the way its space says: a = F / m after one second of 2 N.
TEST_F(ConstantForceTest, ForcesAccelerateTheBodyInTheirOwnSpace)
{
    struct Case
    {
        const char* name;
        Vector3f ConstantForce::*field;
        float yaw;
        Vector3f direction;
    };
    const Case cases[] = {
        {"world force", &ConstantForce::m_Force, 90, {0, 0, 1}},
        {"relative force on a body turned about y", &ConstantForce::m_RelativeForce, 90, {1, 0, 0}},
        {"relative force unturned", &ConstantForce::m_RelativeForce, 0, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& body = MakeBody(c.yaw);
        Get<ConstantForce>(body).*c.field = Vector3f(0, 0, 4);
        Steps(50);
        const Vector3f velocity = Get<Rigidbody>(body).GetVelocity();
        EXPECT_NEAR(velocity.x, 2 * c.direction.x, 0.05f);
        EXPECT_NEAR(velocity.y, 0, 0.05f);
        EXPECT_NEAR(velocity.z, 2 * c.direction.z, 0.05f);
        DestroyGameObjectHierarchy(body);
        m_Objects.clear();
    }
}

// A torque of 0.1 N m on a 2 kg sphere of radius 0.5 (inertia 0.2) turns it at 0.5 rad/s^2.
TEST_F(ConstantForceTest, TorqueSpinsTheBody)
{
    GameObject& body = MakeBody();
    Get<ConstantForce>(body).m_Torque = Vector3f(0, 0.1f, 0);
    Steps(50);
    const Velta::Kit::KitVec3 spin = Get<Rigidbody>(body).GetActor()->getAngularVelocity();
    EXPECT_NEAR(spin.y, 0.5f, 0.03f);
}

TEST_F(ConstantForceTest, DisablingStopsThePushFromTheNextStep)
{
    GameObject& body = MakeBody();
    ConstantForce& force = Get<ConstantForce>(body);
    force.m_Force = Vector3f(2, 0, 0);
    Steps(25);
    force.SetEnabled(false);
    Steps(25);
    EXPECT_NEAR(Get<Rigidbody>(body).GetVelocity().x, 0.5f, 0.02f);
}

TEST_F(ConstantForceTest, WithoutABodyTheErrorIsLoggedEveryStep)
{
    // The component rules would add a body; stored data may still lack one.
    GameObject& lonely = Make("Lonely", Vector3f(1, 0, 0), "SphereCollider");
    auto* force = static_cast<ConstantForce*>(
        ProduceObject(ConstantForce::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    force->ResetToDefaults();
    force->m_Force = Vector3f(5, 0, 0);
    lonely.AddComponentPair(*force);
    lonely.Activate();
    ScopedLogCapture capture;
    Steps(3);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 3u);
    EXPECT_TRUE(capture.Contains("ConstantForce requires a Rigidbody component, but non is present."));
    EXPECT_NEAR(TransformOf(lonely).WorldPosition().x, 1.0f, 1e-6f);
}
