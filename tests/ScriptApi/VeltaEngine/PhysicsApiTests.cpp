#include "Platform/Quenix/Array.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Collider2D.h"
#include "ScriptApi/VeltaEngine/Physics.h"
#include "ScriptApi/VeltaEngine/Physics2D.h"
#include "ScriptApi/VeltaEngine/Plane.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/RaycastHit.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using VeltaEngine::Physics;
using VeltaEngine::Plane;
using VeltaEngine::Ray;
using VeltaEngine::RaycastHit;
using Vec3 = VeltaEngine::Vector3;

// A floor box whose top is at 0, seen from script code.
class PhysicsApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterPhysicsClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Physics = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->ActivateAfterLoad(0);
        m_Floor = CreateGameObjectWithHideFlags("Floor", false, 0, "Transform", "BoxCollider", nullptr);
        static_cast<Transform*>(m_Floor->QueryTransform())->SetWorldPosition(Vector3f(0, -0.5f, 0));
        m_Floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
        m_Floor->Activate();
    }

    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Floor);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Physics);
        ScriptingBridgeTest::TearDown();
    }

    Quenix::Object* FloorColliderWrapper() const
    {
        return GetOrCreateManagedWrapper(m_Floor->QueryComponent<BoxCollider>());
    }

    PhysicsManager* m_Physics = nullptr;
    GameObject* m_Floor = nullptr;
};

TEST_F(PhysicsApiTest, ARayDownFindsTheFloorAndItsTransform)
{
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 3, 0), Vec3(0, -2, 0), hit));
    EXPECT_NEAR(hit.get_distance(), 3, 1e-3f);
    EXPECT_NEAR(hit.get_point().y, 0, 1e-3f);
    EXPECT_NEAR(hit.get_normal().y, 1, 1e-4f);
    EXPECT_EQ(hit.m_FaceID, -1) << "a box is no mesh";
    EXPECT_EQ(hit.get_colliderReference().Get(), FloorColliderWrapper());
    EXPECT_EQ(hit.get_attachedBody(), nullptr);
    EXPECT_EQ(hit.get_hitTransform().Get(), GetOrCreateManagedWrapper(m_Floor->QueryTransform()));

    EXPECT_TRUE(Physics::RaycastTest(Ray(Vec3(1, 3, 0), Vec3(0, -1, 0))));
    EXPECT_FALSE(Physics::RaycastTest(Vec3(1, 3, 0), Vec3(0, -1, 0), 2.0f)) << "the floor is beyond 2";
    EXPECT_FALSE(Physics::Raycast(Vec3(1, 3, 0), Vec3(0, 1, 0), hit)) << "nothing above";
    EXPECT_EQ(hit.get_colliderReference(), nullptr) << "each query clears the collider first";

    RaycastHit sphere;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 3, 0), 0.5f, Vec3(0, -1, 0), sphere, 100, -1));
    EXPECT_NEAR(sphere.get_distance(), 2.5f, 0.02f);
}

TEST_F(PhysicsApiTest, AllHitsComeBackInAnArrayThatHoldsTheirColliders)
{
    Quenix::Array<RaycastHit> hits = Physics::RaycastAll(Ray(Vec3(2, 5, 1), Vec3(0, -1, 0)));
    ASSERT_EQ(hits.Length(), 1);
    EXPECT_NEAR(hits[0].get_distance(), 5, 1e-3f);
    EXPECT_EQ(hits[0].get_colliderReference().Get(), FloorColliderWrapper());
    EXPECT_EQ(Physics::RaycastAll(Vec3(2, 5, 1), Vec3(0, 1, 0)).Length(), 0);
}

TEST_F(PhysicsApiTest, ZeroDirectionsAndTheDefaultLayerMaskFindNothing)
{
    const Ray still(Vec3(1, 3, 0), Vec3(0, 0, 0));
    EXPECT_EQ(still.get_direction().SquaredLength(), 0.0f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(still, hit));
    EXPECT_FALSE(Physics::RaycastTest(still));
    EXPECT_EQ(Physics::RaycastAll(still).Length(), 0);

    m_Floor->SetLayer(2); // the layer the default mask leaves out
    EXPECT_FALSE(Physics::RaycastTest(Vec3(1, 3, 0), Vec3(0, -1, 0)));
    EXPECT_TRUE(Physics::RaycastTest(Vec3(1, 3, 0), Vec3(0, -1, 0), Physics::kNoLimit, -1));
}

TEST_F(PhysicsApiTest, ScriptCodeMovesABodyAndSetsItsGravityAndKinematicFlags)
{
    GameObject* box = CreateGameObjectWithHideFlags("Box", false, 0, "Transform", "BoxCollider", "Rigidbody", nullptr);
    box->Activate();
    ::Rigidbody* native = box->QueryComponent<::Rigidbody>();
    ASSERT_NE(native->GetActor(), nullptr);
    Quenix::Ref<VeltaEngine::Rigidbody> body(
        static_cast<VeltaEngine::Rigidbody*>(GetOrCreateManagedWrapper(native)));
    body->set_useGravity(false);
    EXPECT_FALSE(native->GetUseGravity());

    body->set_position(Vec3(3, 4, 5));
    EXPECT_EQ(native->GetActor()->getGlobalPose().p.y, 4.0f);

    // A kinematic body's target moves with it, so the next step keeps the new place.
    body->set_isKinematic(true);
    body->set_position(Vec3(-1, 2, 0));
    Velta::Kit::KitTransform target;
    ASSERT_TRUE(native->GetActor()->getKinematicTarget(target));
    EXPECT_EQ(target.p.x, -1.0f);
    EXPECT_EQ(native->GetActor()->getGlobalPose().p.x, -1.0f);

    DestroyGameObjectHierarchy(*box);
    EXPECT_EQ(RaisedBy([&] { body->set_position(Vec3(0, 0, 0)); }).first, "NullReferenceException");
}

TEST(Ray, KeepsAUnitDirectionAndWalksAlongIt)
{
    const Ray ray(Vec3(1, 2, 3), Vec3(0, 0, 5));
    EXPECT_EQ(ray.get_direction().z, 1.0f);
    const Vec3 point = ray.GetPointAt(2.5f);
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.z, 5.5f);
}

TEST(Plane, RaycastsMeetThePlaneOnlyAhead)
{
    const Plane floor(Vec3(0, 2, 0), Vec3(5, 1, 5)); // y = 1, facing up
    EXPECT_EQ(floor.get_normal().y, 1.0f);
    EXPECT_EQ(floor.get_distance(), -1.0f);
    struct Case
    {
        Vec3 origin, direction;
        bool hits;
        float enter;
    };
    const Case cases[] = {
        {Vec3(0, 4, 0), Vec3(0, -1, 0), true, 3.0f},  // from above, looking down
        {Vec3(0, 4, 0), Vec3(1, 0, 0), false, 0.0f},  // parallel
        {Vec3(0, 4, 0), Vec3(0, 1, 0), false, -3.0f}, // the plane lies behind
    };
    for (const Case& c : cases)
    {
        float enter = 99.0f;
        EXPECT_EQ(floor.Raycast(Ray(c.origin, c.direction), enter), c.hits);
        EXPECT_FLOAT_EQ(enter, c.enter);
    }
    const Plane throughPoints(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(throughPoints.get_normal().y, 1.0f);
    EXPECT_FLOAT_EQ(throughPoints.get_distance(), 0.0f);
}
} // namespace

namespace
{
using VeltaEngine::Physics2D;
using VeltaEngine::RaycastHit2D;
using Vec2 = VeltaEngine::Vector2;

// A 2 x 2 box centred at (3, 0) in the 2D world, seen from script code.
class Physics2DApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterPhysics2DClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        InitializePhysics2DModuleInterface();
        m_Settings = static_cast<Physics2DSettings*>(
            ProduceObject(Physics2DSettings::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Settings->ResetToDefaults();
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        m_Settings->ActivateAfterLoad(0);
        m_Box = CreateGameObjectWithHideFlags("Box", false, 0, "Transform", "BoxCollider2D", nullptr);
        static_cast<Transform*>(m_Box->QueryTransform())->SetWorldPosition(Vector3f(3, 0, 0));
        m_Box->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(2, 2));
        m_Box->Activate();
    }

    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Box);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DeleteObjectAndFree(m_Settings);
        CleanupPhysics2DModuleInterface();
        ScriptingBridgeTest::TearDown();
    }

    Quenix::Object* BoxWrapper() const { return GetOrCreateManagedWrapper(m_Box->QueryComponent<BoxCollider2D>()); }

    Physics2DSettings* m_Settings = nullptr;
    GameObject* m_Box = nullptr;
};

TEST_F(Physics2DApiTest, RaysAndPointsFindTheBoxWithTheDefaultFilter)
{
    const RaycastHit2D hit = Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0));
    EXPECT_EQ(hit.get_collider().Get(), BoxWrapper());
    EXPECT_NEAR(hit.get_point().x, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.get_normal().x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.get_distance(), 2.0f, 1e-4f);
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(-1, 0)).get_collider(), nullptr);

    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(3.5f, 0.5f)).Get(), BoxWrapper());
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(5, 5)), nullptr);
    const Quenix::Array<Quenix::Ref<VeltaEngine::Collider2D>> all = Physics2D::OverlapPointAll(Vec2(3, 0));
    ASSERT_EQ(all.Length(), 1);
    EXPECT_EQ(all[0].Get(), BoxWrapper());

    const Quenix::Array<RaycastHit2D> crossing =
        Physics2D::GetRayIntersectionAll(Ray(Vec3(3, 0, -10), Vec3(0, 0, 1)));
    ASSERT_EQ(crossing.Length(), 1);
    EXPECT_EQ(crossing[0].get_collider().Get(), BoxWrapper());

    Quenix::Array<RaycastHit2D> results = Quenix::Array<RaycastHit2D>::New(4);
    const auto filter = VeltaEngine::ContactFilter2D::CreateLegacyFilter(-1, -Physics2D::kNoLimit, Physics2D::kNoLimit);
    EXPECT_EQ(Physics2D::RaycastNonAlloc(Vec2(0, 0), Vec2(1, 0), filter, results), 1);
    EXPECT_EQ(results[0].get_collider().Get(), BoxWrapper());

    EXPECT_EQ(Physics2D::GetColliderFromInstanceID(0), nullptr);
    EXPECT_EQ(Physics2D::GetColliderFromInstanceID(m_Box->QueryComponent<BoxCollider2D>()->GetInstanceID()).Get(),
              BoxWrapper());

    m_Box->SetLayer(2); // left out by the default mask
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0)).get_collider(), nullptr);
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0), Physics2D::kNoLimit, -1).get_collider().Get(), BoxWrapper());
}

TEST_F(Physics2DApiTest, IsKinematicFalseMakesAnyBodyDynamic)
{
    GameObject* body = CreateGameObjectWithHideFlags("Body", false, 0, "Transform", "Rigidbody2D", nullptr);
    body->Activate();
    ::Rigidbody2D* native = body->QueryComponent<::Rigidbody2D>();
    Quenix::Ref<VeltaEngine::Rigidbody2D> script(
        static_cast<VeltaEngine::Rigidbody2D*>(GetOrCreateManagedWrapper(native)));
    script->set_bodyType(VeltaEngine::RigidbodyType2D::Static);
    script->set_isKinematic(false);
    EXPECT_EQ(native->GetBodyType(), 0);
    script->set_isKinematic(true);
    EXPECT_EQ(native->GetBodyType(), 1);
    DestroyGameObjectHierarchy(*body);
}
} // namespace
