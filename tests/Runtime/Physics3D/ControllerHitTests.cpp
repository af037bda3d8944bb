#include "Runtime/Physics3D/CharacterController.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Physics3D/ControllerHitReport.h"
#include "Runtime/Physics3D/PhysicsMessages.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

namespace
{
std::vector<ControllerHitRecord> g_MadeObjects;

Quenix::Ref<ScriptingObject> RecordingMaker(const ControllerHitRecord& record)
{
    g_MadeObjects.push_back(record);
    return nullptr;
}

// Counts the controller-hit messages of its game object; told to, it disables the controller
// on the first one, or destroys an object at once.
class HitProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    HitProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    static void OnHit(Object* receiver, std::int32_t, MessageData& data)
    {
        auto* probe = static_cast<HitProbe*>(receiver);
        EXPECT_EQ(data.parameterType, &MessageParameterTypes::QuenixObject);
        ++probe->hits;
        if (probe->disableOnHit)
            probe->GetGameObject()->QueryComponent<CharacterController>()->SetEnabled(false);
        if (probe->destroyOnHit)
            DestroyObjectChecked(probe->destroyOnHit, false);
    }
    static void InitializeClass()
    {
        GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnControllerColliderHit, &OnHit,
                                                    &MessageParameterTypes::QuenixObject);
    }

    int hits = 0;
    bool disableOnHit = false;
    Object* destroyOnHit = nullptr;

protected:
    ~HitProbe() override = default;
};
TypeRecord HitProbe::s_TypeRecord;

class ControllerHitTest : public PhysicsSceneFixture
{
protected:
    void RegisterTestClasses() override
    {
        ClassRegistrationDescriptor probe = DescribeClass<HitProbe>(
            &Velta::Component::s_TypeRecord, &ProduceInstanceOf<HitProbe>, "HitProbe", 91931);
        probe.initializeClass = &HitProbe::InitializeClass;
        GetTypeRegistry()->Register(probe);
    }
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        g_MadeObjects.clear();
        SetControllerHitScriptMaker(&RecordingMaker);
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
        Get<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
        floor.Activate();
        GameObject& wall = Make("Wall", Vector3f(2, 1, 0), "BoxCollider");
        Get<BoxCollider>(wall).SetSize(Vector3f(1, 2, 4));
        wall.Activate();
        m_Wall = &Get<BoxCollider>(wall);
    }
    void TearDown() override
    {
        SetControllerHitScriptMaker(nullptr);
        PhysicsSceneFixture::TearDown();
    }

    GameObject& Walker(bool withProbe)
    {
        GameObject& walker = withProbe
                                 ? Make("Walker", Vector3f(0, 1.05f, 0), "CharacterController",
                                        "HitProbe")
                                 : Make("Walker", Vector3f(0, 1.05f, 0), "CharacterController");
        walker.Activate();
        return walker;
    }

    BoxCollider* m_Wall = nullptr;
};
} // namespace

// Walking into the wall: every hit reaches the game object with the wall, its normal and the
// move; without a receiver nothing is recorded.
TEST_F(ControllerHitTest, HitsReachReceiversWithTheColliderAndTheMove)
{
    GameObject& walker = Walker(true);
    CharacterController& controller = Get<CharacterController>(walker);
    for (int frame = 0; frame < 20; ++frame)
        controller.Move(Vector3f(0.1f, -0.05f, 0));
    HitProbe& probe = Get<HitProbe>(walker);
    EXPECT_GT(probe.hits, 0);
    EXPECT_EQ(std::size_t(probe.hits), g_MadeObjects.size());
    bool metWall = false;
    for (const ControllerHitRecord& record : g_MadeObjects)
    {
        EXPECT_EQ(record.controller, &controller);
        if (record.collider != m_Wall)
            continue;
        metWall = true;
        EXPECT_NEAR(record.normal.x, -1.0f, 0.05f);
        EXPECT_GT(record.moveDirection.x, 0.5f);
        EXPECT_NEAR(record.point.x, 1.5f, 0.02f);
    }
    EXPECT_TRUE(metWall);
    EXPECT_NEAR(TransformOf(walker).WorldPosition().x, 1.5f - 0.3f, 0.1f);
}

TEST_F(ControllerHitTest, ObjectsWithoutReceiversRecordNothing)
{
    GameObject& walker = Walker(false);
    for (int frame = 0; frame < 20; ++frame)
        Get<CharacterController>(walker).Move(Vector3f(0.1f, -0.05f, 0));
    EXPECT_TRUE(g_MadeObjects.empty());
}

// A receiver that disables the controller ends the delivery, and the move leaves the transform
// where it was.
TEST_F(ControllerHitTest, AReceiverThatDisablesTheControllerEndsTheMove)
{
    GameObject& walker = Walker(true);
    HitProbe& probe = Get<HitProbe>(walker);
    probe.disableOnHit = true;
    const Vector3f before = TransformOf(walker).WorldPosition();
    Get<CharacterController>(walker).Move(Vector3f(0.1f, -0.2f, 0));
    EXPECT_EQ(probe.hits, 1);
    EXPECT_EQ(TransformOf(walker).WorldPosition().x, before.x);
    EXPECT_EQ(Get<CharacterController>(walker).Move(Vector3f(0.1f, 0, 0)), 0);
}

// Receivers may not destroy the wall's collider or their own game object while the move is
// delivered: both are refused with the immediate-destroy error and the walk goes on.
TEST_F(ControllerHitTest, ImmediateDestroysDuringDeliveryAreRefused)
{
    GameObject& walker = Walker(true);
    HitProbe& probe = Get<HitProbe>(walker);
    CharacterController& controller = Get<CharacterController>(walker);
    const struct
    {
        const char* name;
        Object* target;
        const char* error;
    } cases[] = {
        {"the wall's collider", m_Wall, "Destroying components immediately is not permitted"},
        {"the walker", &walker, "Destroying GameObjects immediately is not permitted"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        probe.destroyOnHit = test.target;
        const int before = probe.hits;
        ScopedLogCapture capture;
        for (int frame = 0; frame < 20; ++frame)
            controller.Move(Vector3f(0.1f, -0.05f, 0));
        EXPECT_GT(probe.hits, before);
        EXPECT_TRUE(capture.Contains(test.error));
        EXPECT_EQ(m_Wall->GetGameObject()->QueryComponent<BoxCollider>(), m_Wall);
        EXPECT_TRUE(controller.GetEnabled());
    }
    probe.destroyOnHit = nullptr;
}
