// Collision messages reach script behaviours with the physics modules' collision objects: the
// other party's body and collider, contacts seen from the receiver, and the relative velocity.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Collision2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/Collision.h"
#include "Runtime/Physics3D/IPhysics.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Collision.h"
#include "ScriptApi/VeltaEngine/Collision2D.h"
#include "ScriptApi/VeltaEngine/ControllerColliderHit.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Game
{
// Keeps every collision object its game object's messages bring.
class CollisionNotes : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(CollisionNotes, VeltaEngine::QuenixBehaviour);

public:
    static std::vector<Quenix::Ref<VeltaEngine::Collision>>& Entered()
    {
        static std::vector<Quenix::Ref<VeltaEngine::Collision>> entered;
        return entered;
    }
    static std::vector<Quenix::Ref<VeltaEngine::Collision2D>>& Entered2D()
    {
        static std::vector<Quenix::Ref<VeltaEngine::Collision2D>> entered;
        return entered;
    }
    static std::vector<Quenix::Ref<VeltaEngine::ControllerColliderHit>>& Hits()
    {
        static std::vector<Quenix::Ref<VeltaEngine::ControllerColliderHit>> hits;
        return hits;
    }
    void OnCollisionEnter(Quenix::Ref<VeltaEngine::Collision> collision) { Entered().push_back(collision); }
    void OnControllerColliderHit(Quenix::Ref<VeltaEngine::ControllerColliderHit> hit) { Hits().push_back(hit); }
    void OnCollisionEnter2D(Quenix::Ref<VeltaEngine::Collision2D> collision) { Entered2D().push_back(collision); }
};

const Quenix::ClassInfo& CollisionNotes::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&CollisionNotes::OnCollisionEnter>("OnCollisionEnter"),
        DescribeMethod<&CollisionNotes::OnCollisionEnter2D>("OnCollisionEnter2D"),
        DescribeMethod<&CollisionNotes::OnControllerColliderHit>("OnControllerColliderHit"),
    };
    static const ClassInfo info = DescribeClass<CollisionNotes>("", "CollisionNotes", methods);
    return info;
}
} // namespace Game

void RegisterCollisionTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::CollisionNotes::StaticClass());
}

namespace
{
using Game::CollisionNotes;

// Both physics worlds running beside the script runtime.
class CollisionMessageTest : public BehaviourTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterPhysicsClasses();
        RegisterPhysics2DClasses();
    }
    void SetUp() override
    {
        BehaviourTest::SetUp();
        CollisionNotes::Entered().clear();
        CollisionNotes::Entered2D().clear();
        CollisionNotes::Hits().clear();
        if (GetIPhysicsInterface() == nullptr)
        {
            InitializePhysicsModuleInterface();
            m_OwnsPhysicsModule = true;
        }
        m_Physics = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->ActivateAfterLoad(0);
        InitializePhysics2DModuleInterface();
        m_Settings2D = static_cast<Physics2DSettings*>(
            ProduceObject(Physics2DSettings::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Settings2D->ResetToDefaults();
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings2D);
        m_Settings2D->ActivateAfterLoad(0);
    }
    void TearDown() override
    {
        CollisionNotes::Entered().clear();
        CollisionNotes::Entered2D().clear();
        CollisionNotes::Hits().clear();
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DeleteObjectAndFree(m_Settings2D);
        CleanupPhysics2DModuleInterface();
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Physics);
        if (m_OwnsPhysicsModule)
            CleanupPhysicsModuleInterface();
        BehaviourTest::TearDown();
    }

    GameObject& Make(const char* name, const Vector3f& position, const char* first, const char* second = nullptr)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, false, 0, "Transform", first, second, nullptr);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    static Quenix::Object* Wrapper(Object* object) { return GetOrCreateManagedWrapper(object); }

    void Steps3D(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Physics->FixedUpdate();
    }
    void Steps2D(int count)
    {
        for (int i = 0; i < count; ++i)
            GetPhysics2DManager()->Simulate();
    }

    PhysicsManager* m_Physics = nullptr;
    Physics2DSettings* m_Settings2D = nullptr;
    bool m_OwnsPhysicsModule = false;
    std::vector<GameObject*> m_Objects;
};

// A box falling onto a static floor: each side's script gets one collision object naming the
// other party, with the contact normal toward itself and the other's velocity less its own.
TEST_F(CollisionMessageTest, BothPartiesOfA3DImpactGetTheOtherSide)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    floor.Activate();
    AddBehaviour(floor, "CollisionNotes");
    GameObject& box = Make("Box", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody");
    box.Activate();
    AddBehaviour(box, "CollisionNotes");
    Steps3D(60);

    ASSERT_EQ(CollisionNotes::Entered().size(), 2u);
    const float impact = std::sqrt(2 * 9.81f * 1.5f);
    for (const Quenix::Ref<VeltaEngine::Collision>& collision : CollisionNotes::Entered())
    {
        ASSERT_NE(collision, nullptr);
        const bool boxReceives = collision->get_collider().Get() == Wrapper(floor.QueryComponent<BoxCollider>());
        const float up = boxReceives ? 1.0f : -1.0f;
        EXPECT_NEAR(collision->get_relativeVelocity().y, up * impact, 0.05f * impact);
        EXPECT_EQ(collision->get_rigidbody().Get(), boxReceives ? nullptr : Wrapper(box.QueryComponent<Rigidbody>()));
        EXPECT_EQ(collision->get_gameObject().Get(), Wrapper(boxReceives ? &floor : &box));
        EXPECT_EQ(collision->get_other().Get(), boxReceives ? Wrapper(floor.QueryComponent<BoxCollider>())
                                                            : Wrapper(box.QueryComponent<Rigidbody>()));
        const Quenix::Array<VeltaEngine::ContactPoint> contacts = collision->get_contacts();
        ASSERT_GT(contacts.Length(), 0);
        EXPECT_NEAR(contacts[0].get_normal().y, up, 1e-3f);
        const BoxCollider* receiver = (boxReceives ? box : floor).QueryComponent<BoxCollider>();
        EXPECT_EQ(contacts[0].m_ThisColliderInstanceID, receiver->GetInstanceID());
    }
}

// A box dropped onto an edge: its script's object names the edge as the collider, itself as
// the other collider and body, with an upward normal and an upward relative velocity.
TEST_F(CollisionMessageTest, A2DImpactNamesTheEdgeAndTheReceiversOwnParts)
{
    GameObject& ground = Make("Ground", Vector3f(0, 0, 0), "EdgeCollider2D");
    const Vector2f points[] = {Vector2f(-50, 0), Vector2f(50, 0)};
    ground.QueryComponent<EdgeCollider2D>()->SetPoints(points, 2);
    ground.Activate();
    GameObject& box = Make("Box", Vector3f(0, 2, 0), "BoxCollider2D", "Rigidbody2D");
    box.Activate();
    AddBehaviour(box, "CollisionNotes");
    Steps2D(60);

    ASSERT_EQ(CollisionNotes::Entered2D().size(), 1u);
    const Quenix::Ref<VeltaEngine::Collision2D>& collision = CollisionNotes::Entered2D().front();
    EXPECT_EQ(collision->get_collider().Get(), Wrapper(ground.QueryComponent<EdgeCollider2D>()));
    EXPECT_EQ(collision->get_otherCollider().Get(), Wrapper(box.QueryComponent<BoxCollider2D>()));
    EXPECT_EQ(collision->get_rigidbody(), nullptr);
    EXPECT_EQ(collision->get_otherRigidbody().Get(), Wrapper(box.QueryComponent<Rigidbody2D>()));
    EXPECT_EQ(collision->get_gameObject().Get(), Wrapper(&ground));
    EXPECT_TRUE(collision->get_enabled());
    EXPECT_GT(collision->get_relativeVelocity().y, 1.0f);
    const Quenix::Array<VeltaEngine::ContactPoint2D> contacts = collision->get_contacts();
    ASSERT_EQ(contacts.Length(), 2);
    for (std::int32_t i = 0; i < contacts.Length(); ++i)
    {
        EXPECT_NEAR(contacts[i].get_normal().y, 1.0f, 1e-3f);
        EXPECT_EQ(contacts[i].m_OtherCollider, box.QueryComponent<BoxCollider2D>()->GetInstanceID());
        EXPECT_TRUE(contacts[i].get_enabled());
    }
}

// A controller walking into a wall: its script hears each hit with the wall, the controller
// and the move; the push flag starts false and keeps what script code sets.
TEST_F(CollisionMessageTest, ControllerHitsReachTheWalkersScript)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(40, 1, 40));
    floor.Activate();
    GameObject& wall = Make("Wall", Vector3f(2, 1, 0), "BoxCollider");
    wall.QueryComponent<BoxCollider>()->SetSize(Vector3f(1, 2, 4));
    wall.Activate();
    GameObject& walker = Make("Walker", Vector3f(0, 1.05f, 0), "CharacterController");
    walker.Activate();
    AddBehaviour(walker, "CollisionNotes");
    CharacterController& controller = *walker.QueryComponent<CharacterController>();
    for (int frame = 0; frame < 20; ++frame)
        controller.Move(Vector3f(0.1f, -0.05f, 0));

    bool metWall = false;
    for (const Quenix::Ref<VeltaEngine::ControllerColliderHit>& hit : CollisionNotes::Hits())
    {
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->get_controller().Get(), Wrapper(&controller));
        EXPECT_FALSE(hit->get_push());
        if (hit->get_collider().Get() != Wrapper(wall.QueryComponent<BoxCollider>()))
            continue;
        metWall = true;
        EXPECT_EQ(hit->get_gameObject().Get(), Wrapper(&wall));
        EXPECT_EQ(hit->get_rigidbody(), nullptr);
        EXPECT_NEAR(hit->get_normal().x, -1.0f, 0.05f);
        EXPECT_GT(hit->get_moveDirection().x, 0.5f);
        hit->set_push(true);
        EXPECT_TRUE(hit->get_push());
    }
    EXPECT_TRUE(metWall);
    auto empty = Quenix::New<VeltaEngine::ControllerColliderHit>();
    EXPECT_EQ(RaisedBy([&] { empty->get_transform(); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([] { VeltaEngine::ControllerColliderHit::MarshalFromNative(); }).first,
              "MarshalDirectiveException");
}

// Records built by hand: a destroyed body leaves the collider to answer, a record without
// either party raises NullReferenceException, and neither record class marshals.
TEST_F(CollisionMessageTest, DestroyedOrMissingPartiesAndMarshalling)
{
    GameObject& box = Make("Box", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody");
    box.Activate();
    Collision record;
    record.colliders[1] = box.QueryComponent<BoxCollider>();
    record.bodies[1] = box.QueryComponent<Rigidbody>();
    record.relativeVelocity = Vector3f(0, 3, 0);
    record.contacts.push_back({nullptr, record.colliders[1], Vector3f(), Vector3f(0, 1, 0), -0.01f});
    Quenix::Ref<Quenix::Object> made = GetIPhysicsInterface()->ConvertCollisionToScript(record, 0);
    auto* collision = static_cast<VeltaEngine::Collision*>(made.Get());
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->get_relativeVelocity().y, -3.0f);
    EXPECT_EQ(collision->get_contacts()[0].m_ThisColliderInstanceID, 0);
    EXPECT_EQ(collision->get_contacts()[0].m_OtherColliderInstanceID,
              box.QueryComponent<BoxCollider>()->GetInstanceID());
    DestroyObjectChecked(box.QueryComponent<Rigidbody>(), false);
    EXPECT_EQ(collision->get_other().Get(), Wrapper(box.QueryComponent<BoxCollider>()));
    EXPECT_EQ(collision->get_transform().Get(), Wrapper(box.QueryTransform()));

    Quenix::Ref<Quenix::Object> empty = GetIPhysicsInterface()->ConvertCollisionToScript(Collision(), 1);
    auto* nobody = static_cast<VeltaEngine::Collision*>(empty.Get());
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(RaisedBy([&] { nobody->get_transform(); }).first, "NullReferenceException");
    EXPECT_EQ(nobody->get_contacts().Length(), 0);

    Collision2D report;
    Quenix::Ref<Quenix::Object> made2D = GetIPhysics2DInterface()->CreateCollisionObject(report);
    auto* collision2D = static_cast<VeltaEngine::Collision2D*>(made2D.Get());
    ASSERT_NE(collision2D, nullptr);
    EXPECT_EQ(collision2D->get_collider(), nullptr);
    EXPECT_EQ(collision2D->get_relativeVelocity().x, 0.0f);
    EXPECT_EQ(RaisedBy([&] { collision2D->get_gameObject(); }).first, "NullReferenceException");
    collision2D->m_Enabled = 2;
    EXPECT_FALSE(collision2D->get_enabled());

    EXPECT_EQ(RaisedBy([] { VeltaEngine::Collision::MarshalToNative(); }),
              std::make_pair(std::string("MarshalDirectiveException"),
                             std::string("Cannot marshal field 'm_Rigidbody' of type 'Collision': Reference type "
                                         "field marshaling is not supported.")));
    EXPECT_EQ(RaisedBy([] { VeltaEngine::Collision2D::MarshalFromNative(); }).second,
              "Cannot marshal field 'm_Contacts' of type 'Collision2D'.");
}
} // namespace
