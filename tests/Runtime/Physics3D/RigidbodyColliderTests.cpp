#include "Runtime/Physics3D/Rigidbody.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/Collision.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Player/TimeManager.h"
#include "tests/Runtime/Player/SteppedTimeManager.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// A component that records the collision and trigger messages its game object receives.
class CollisionProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    CollisionProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    static void OnCollisionEnter(Object* receiver, std::int32_t, MessageData& data)
    {
        auto* probe = static_cast<CollisionProbe*>(receiver);
        const auto* collision = data.GetData<const Collision*>();
        probe->enterSpeeds.push_back(
            Magnitude(collision->RelativeVelocityFor(static_cast<int>(data.secondWord))));
        probe->contactCounts.push_back(collision->contacts.size());
    }
    static void OnCollisionExit(Object* receiver, std::int32_t, MessageData&)
    {
        ++static_cast<CollisionProbe*>(receiver)->exits;
    }
    static void OnTriggerEnter(Object* receiver, std::int32_t, MessageData&)
    {
        ++static_cast<CollisionProbe*>(receiver)->triggerEnters;
    }
    static void OnJointBreak(Object* receiver, std::int32_t, MessageData& data)
    {
        static_cast<CollisionProbe*>(receiver)->breakForces.push_back(data.GetData<float>());
    }
    static void InitializeClass()
    {
        MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
        registry.RegisterHandler(s_TypeRecord, kOnJointBreak, &OnJointBreak,
                                 &MessageParameterTypes::Float);
        registry.RegisterHandler(s_TypeRecord, kOnCollisionEnter, &OnCollisionEnter,
                                 &MessageParameterTypes::Collision);
        registry.RegisterHandler(s_TypeRecord, kOnCollisionExit, &OnCollisionExit,
                                 &MessageParameterTypes::Collision);
        registry.RegisterHandler(s_TypeRecord, kOnTriggerEnter, &OnTriggerEnter, nullptr);
    }

    std::vector<float> enterSpeeds;
    std::vector<std::size_t> contactCounts;
    int exits = 0;
    int triggerEnters = 0;
    std::vector<float> breakForces;

protected:
    ~CollisionProbe() override = default;
};
TypeRecord CollisionProbe::s_TypeRecord;

class PhysicsComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterPhysicsClasses();
        ClassRegistrationDescriptor probe = DescribeClass<CollisionProbe>(
            &Velta::Component::s_TypeRecord, &ProduceInstanceOf<CollisionProbe>, "CollisionProbe",
            91901);
        probe.initializeClass = &CollisionProbe::InitializeClass;
        GetTypeRegistry()->Register(probe);
        StartRegisteredClasses();
        m_Manager = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->ActivateAfterLoad(0);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    // A game object placed before it activates, so that its kit objects start at the pose.
    GameObject& Make(const char* name, const Vector3f& position, const char* first,
                     const char* second = nullptr, const char* third = nullptr,
                     const char* fourth = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "Transform", first,
                                                               second, third, fourth, nullptr);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    template <class T>
    static T& Get(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<T>();
    }
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
};
} // namespace

// A 1 m box of mass 1 dropped from 5 m onto a box floor whose top is at 0: it comes to rest at
// 0.5 within the contact offset, sleeps, and its OnCollisionEnter arrives once with the
// free-fall speed at contact; a ray cast down hits its top face.
TEST_F(PhysicsComponentTest, DroppedBoxRestsSleepsAndReportsItsImpactOnce)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    Get<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
    floor.Activate();
    GameObject& box = Make("Box", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody", "CollisionProbe");
    box.Activate();
    Rigidbody& body = Get<Rigidbody>(box);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(Get<BoxCollider>(box).GetAttachedRigidbody(), &body);
    EXPECT_EQ(Get<BoxCollider>(floor).GetAttachedRigidbody(), nullptr);

    Steps(300);
    EXPECT_NEAR(TransformOf(box).WorldPosition().y, 0.5f, m_Manager->GetDefaultContactOffset() * 2);
    EXPECT_TRUE(body.IsSleeping());
    const CollisionProbe& probe = Get<CollisionProbe>(box);
    ASSERT_EQ(probe.enterSpeeds.size(), 1u);
    const float freeFall = std::sqrt(2 * 9.81f * 4.5f);
    EXPECT_NEAR(probe.enterSpeeds[0], freeFall, 0.05f * freeFall);
    EXPECT_GT(probe.contactCounts[0], 0u);

    RaycastHit hit;
    ASSERT_TRUE(GetIRaycastInterface()->RaycastClosest(Vector3f(0.1f, 10, 0.1f), Vector3f(0, -1, 0),
                                                       std::numeric_limits<float>::infinity(), ~0u,
                                                       kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.collider, &Get<BoxCollider>(box));
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 10 - (TransformOf(box).WorldPosition().y + 0.5f), 1e-3f);
}

TEST_F(PhysicsComponentTest, RemovingTheBodyLeavesItsColliderStatic)
{
    GameObject& ball = Make("Ball", Vector3f(0, 3, 0), "SphereCollider", "Rigidbody");
    ball.Activate();
    SphereCollider& collider = Get<SphereCollider>(ball);
    ASSERT_NE(collider.GetAttachedRigidbody(), nullptr);
    DestroyObjectChecked(&Get<Rigidbody>(ball), false);
    EXPECT_EQ(collider.GetAttachedRigidbody(), nullptr);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.GetShape()->getActor()->isDynamic());
    Steps(10);
    EXPECT_EQ(TransformOf(ball).WorldPosition().y, 3.0f);
}

TEST_F(PhysicsComponentTest, TriggersReportEnterToBothPartiesAndDoNotStopBodies)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), "BoxCollider", "CollisionProbe");
    Get<BoxCollider>(zone).SetIsTrigger(true);
    Get<BoxCollider>(zone).SetSize(Vector3f(4, 1, 4));
    zone.Activate();
    GameObject& ball =
        Make("Ball", Vector3f(0, 3, 0), "SphereCollider", "Rigidbody", "CollisionProbe");
    ball.Activate();
    Steps(60);
    EXPECT_LT(TransformOf(ball).WorldPosition().y, -1.0f);
    EXPECT_EQ(Get<CollisionProbe>(zone).triggerEnters, 1);
    EXPECT_EQ(Get<CollisionProbe>(ball).triggerEnters, 1);
    EXPECT_TRUE(Get<CollisionProbe>(ball).enterSpeeds.empty());
}

// Scaled and degenerate sizes: the shape follows the lossy scale; sizes of zero make none.
TEST_F(PhysicsComponentTest, ColliderGeometryFollowsScaleAndRefusesEmptySizes)
{
    GameObject& capsule = Make("Capsule", Vector3f(0, 0, 0), "CapsuleCollider");
    TransformOf(capsule).SetLocalScale(Vector3f(2, 3, 2));
    capsule.Activate();
    const Velta::Kit::KitShape* shape = Get<CapsuleCollider>(capsule).GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getGeometry().radius, 1.0f);
    EXPECT_FLOAT_EQ(shape->getGeometry().halfHeight, 2.0f);

    GameObject& flat = Make("Flat", Vector3f(0, 0, 0), "SphereCollider");
    Get<SphereCollider>(flat).SetRadius(0);
    flat.Activate();
    EXPECT_EQ(Get<SphereCollider>(flat).GetShape(), nullptr);
    Get<SphereCollider>(flat).SetRadius(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Get<SphereCollider>(flat).GetRadius(), 0.0f);
}

TEST_F(PhysicsComponentTest, OutOfRangeMassIsClampedWithAWarning)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0), "BoxCollider", "Rigidbody");
    box.Activate();
    Rigidbody& body = Get<Rigidbody>(box);
    ScopedLogCapture capture;
    body.SetMass(-5);
    EXPECT_EQ(body.GetMass(), 1e-7f);
    body.SetMass(1e12f);
    EXPECT_EQ(body.GetMass(), 1e9f);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 2u);
    EXPECT_EQ(body.GetActor()->getMass(), 1e9f);
}

// A door on a hinge along its edge, swung open, stops at its 90-degree limit.
TEST_F(PhysicsComponentTest, HingedDoorStopsAtItsLimit)
{
    m_Manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& door = Make("Door", Vector3f(0.5f, 1, 0), "BoxCollider", "Rigidbody", "HingeJoint");
    Get<BoxCollider>(door).SetSize(Vector3f(1, 2, 0.1f));
    Velta::HingeJoint& hinge = Get<Velta::HingeJoint>(door);
    hinge.SetAnchor(Vector3f(-0.5f, 0, 0));
    hinge.SetAxis(Vector3f(0, 1, 0));
    Velta::JointLimits limits;
    limits.min = -90;
    limits.max = 90;
    hinge.SetLimits(limits, true);
    door.Activate();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    Get<Rigidbody>(door).GetActor()->setAngularVelocity({0, 8, 0});
    Steps(150);
    EXPECT_NEAR(std::fabs(hinge.GetAngle()), 90.0f, 3.0f);
    const Vector3f position = TransformOf(door).WorldPosition();
    EXPECT_NEAR(position.x, 0.0f, 0.02f);
    EXPECT_NEAR(std::fabs(position.z), 0.5f, 0.02f);
}

// A joint that cannot hold its body breaks in the first step: OnJointBreak arrives once with
// the force and the component is gone.
TEST_F(PhysicsComponentTest, OverloadedJointBreaksOnceAndIsRemoved)
{
    GameObject& weight = Make("Weight", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody",
                              "FixedJoint", "CollisionProbe");
    Get<Rigidbody>(weight).SetMass(5);
    Get<Velta::FixedJoint>(weight).SetBreakForce(20);
    weight.Activate();
    ASSERT_NE(Get<Velta::FixedJoint>(weight).GetKitJoint(), nullptr);
    Steps(3);
    const CollisionProbe& probe = Get<CollisionProbe>(weight);
    ASSERT_EQ(probe.breakForces.size(), 1u);
    EXPECT_GE(probe.breakForces[0], 20.0f);
    EXPECT_EQ(weight.QueryComponent<Velta::FixedJoint>(), nullptr);
    Steps(20);
    EXPECT_LT(TransformOf(weight).WorldPosition().y, -0.5f);
    EXPECT_EQ(probe.breakForces.size(), 1u);
}

// An unbreakable joint to the world holds its body where it was made.
TEST_F(PhysicsComponentTest, FixedJointHoldsItsBodyAgainstGravity)
{
    GameObject& weight =
        Make("Weight", Vector3f(1, 2, 3), "SphereCollider", "Rigidbody", "FixedJoint");
    weight.Activate();
    Steps(50);
    const Vector3f position = TransformOf(weight).WorldPosition();
    EXPECT_NEAR(position.y, 2.0f, 0.02f);
    EXPECT_NEAR(position.x, 1.0f, 0.02f);
}

// A character controller with a step offset of 0.35 walks up a 0.3 m step and stands on it.
TEST_F(PhysicsComponentTest, CharacterControllerClimbsAStepBelowItsOffset)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    floor.Activate();
    GameObject& step = Make("Step", Vector3f(3, 0.15f, 0), "BoxCollider");
    Get<BoxCollider>(step).SetSize(Vector3f(4, 0.3f, 4));
    step.Activate();
    GameObject& walker = Make("Walker", Vector3f(0, 1.1f, 0), "CharacterController");
    walker.Activate();
    CharacterController& controller = Get<CharacterController>(walker);
    controller.SetStepOffset(0.35f);
    int flags = 0;
    for (int frame = 0; frame < 40; ++frame)
        flags = controller.Move(Vector3f(0.1f, -0.2f, 0));
    const Vector3f position = TransformOf(walker).WorldPosition();
    EXPECT_NEAR(position.x, 4.0f, 0.05f);
    EXPECT_NEAR(position.y - 1.0f, 0.3f, 0.1f);
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_EQ(flags & 4, 4);
    EXPECT_EQ(controller.Move(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)), 0);
}

// Moves made by other systems reach the kit: static colliders, dynamic and kinematic bodies and
// scaled shapes follow their transforms; the step's own write-back does not disturb a body.
TEST_F(PhysicsComponentTest, BodiesAndCollidersFollowTheirTransforms)
{
    GameObject& wall = Make("Wall", Vector3f(0, 0, 5), "BoxCollider");
    wall.Activate();
    auto hitDistance = [] {
        RaycastHit hit;
        return GetIRaycastInterface()->RaycastClosest(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100,
                                                      ~0u, kQueryTriggerUseGlobal, hit)
                   ? hit.distance
                   : -1.0f;
    };
    EXPECT_NEAR(hitDistance(), 4.5f, 1e-3f);
    TransformOf(wall).SetWorldPosition(Vector3f(0, 0, 8));
    EXPECT_NEAR(hitDistance(), 7.5f, 1e-3f);
    TransformOf(wall).SetLocalScale(Vector3f(1, 1, 3));
    EXPECT_NEAR(hitDistance(), 6.5f, 1e-3f);

    GameObject& falling = Make("Falling", Vector3f(10, 5, 0), "SphereCollider", "Rigidbody");
    falling.Activate();
    Steps(5);
    TransformOf(falling).SetWorldPosition(Vector3f(20, 50, 0));
    const auto pose = Get<Rigidbody>(falling).GetActor()->getGlobalPose();
    EXPECT_EQ(pose.p.x, 20);
    EXPECT_EQ(pose.p.y, 50);
    Steps(1);
    // The body fell on from where it was put, by the write-back alone.
    EXPECT_LT(TransformOf(falling).WorldPosition().y, 50);
    EXPECT_GT(TransformOf(falling).WorldPosition().y, 49);

    GameObject& lift = Make("Lift", Vector3f(-10, 0, 0), "BoxCollider", "Rigidbody");
    Get<Rigidbody>(lift).SetIsKinematic(true);
    lift.Activate();
    TransformOf(lift).SetWorldPosition(Vector3f(-10, 3, 0));
    EXPECT_EQ(Get<Rigidbody>(lift).GetActor()->getGlobalPose().p.y, 3);
    Steps(3);
    EXPECT_EQ(TransformOf(lift).WorldPosition().y, 3);
}

// Frames of 1/60 s over fixed steps of 0.02 s: an interpolated body shows a pose between its
// last two simulated ones, an extrapolated one a pose ahead; a teleport is shown unblended.
TEST_F(PhysicsComponentTest, InterpolatedAndExtrapolatedBodiesShowPosesBetweenSteps)
{
    SteppedTimeManager::s_Now = 0;
    TimeManager::SetRealTimeFunction(&SteppedTimeManager::Now);
    std::optional<SteppedTimeManager> time;
    time.emplace();
    time->ResetTime(true);
    SetManagerInSlot(kTimeManagerSlot, &*time);

    GameObject& blended = Make("Blended", Vector3f(0, 50, 0), "SphereCollider", "Rigidbody");
    Get<Rigidbody>(blended).SetInterpolation(1);
    blended.Activate();
    GameObject& ahead = Make("Ahead", Vector3f(5, 50, 0), "SphereCollider", "Rigidbody");
    Get<Rigidbody>(ahead).SetInterpolation(2);
    ahead.Activate();
    const Quaternionf aheadRotation = TransformOf(ahead).WorldRotation();

    int between = 0, beyond = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        SteppedTimeManager::s_Now += 1.0 / 60;
        time->StepFrameTime();
        while (time->StepFixedTime())
            m_Manager->FixedUpdate();
        m_Manager->InterpolatePoses();
        const float shown = TransformOf(blended).WorldPosition().y;
        const float simulated = Get<Rigidbody>(blended).GetActor()->getGlobalPose().p.y;
        between += shown > simulated;
        EXPECT_GE(shown, simulated - 1e-5f);
        const float aheadShown = TransformOf(ahead).WorldPosition().y;
        beyond += aheadShown < Get<Rigidbody>(ahead).GetActor()->getGlobalPose().p.y;
        EXPECT_EQ(TransformOf(ahead).WorldRotation(), aheadRotation);
    }
    EXPECT_GT(between, 10);
    EXPECT_GT(beyond, 10);

    TransformOf(blended).SetWorldPosition(Vector3f(0, 100, 0));
    m_Manager->InterpolatePoses();
    EXPECT_EQ(TransformOf(blended).WorldPosition().y, 100);

    SetManagerInSlot(kTimeManagerSlot, nullptr);
    time.reset();
    TimeManager::SetRealTimeFunction(nullptr);
}
