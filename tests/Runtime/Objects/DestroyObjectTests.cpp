#include "Runtime/Objects/DestroyObject.h"

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "tests/Runtime/Objects/GameObjectTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
bool IsAlive(std::int32_t instanceId)
{
    return instanceId != 0 && GetInstanceIdMap()->Find(instanceId) != nullptr;
}

class DestroyObjectTest : public GameObjectTest
{
protected:
    struct Node
    {
        GameObject* gameObject;
        TestProbe* probe;
    };

    // A game object with a test transform (under the parent's) and a probe.
    Node MakeNode(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject(name, false);
        AddTransform(*gameObject, parent);
        TestProbe* probe = AddTo<TestProbe>(*gameObject);
        probe->m_Label = name;
        gameObject->Activate();
        return {gameObject, probe};
    }

    static std::vector<std::int32_t> IdsOf(const GameObject& gameObject)
    {
        std::vector<std::int32_t> ids{gameObject.GetInstanceID()};
        for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            ids.push_back(gameObject.GetComponentAt(i).GetInstanceID());
        return ids;
    }

    void TearDown() override
    {
        StopBatchDeleteWorker();
        SetImmediateDestroyBlocked(false);
        GameObjectTest::TearDown();
    }
};

TEST_F(DestroyObjectTest, ComponentIsRemovedFromItsGameObjectAndDeleted)
{
    Node node = MakeNode("A");
    const std::int32_t probeId = node.probe->GetInstanceID();
    TestEvents().clear();

    DestroyObjectChecked(node.probe, false);

    EXPECT_FALSE(IsAlive(probeId));
    EXPECT_EQ(ComponentClassNames(*node.gameObject), std::vector<std::string>{"Transform"});
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"A:deactivate1", "A:willDestroy"}));
}

TEST_F(DestroyObjectTest, ComponentWithoutGameObjectIsDeleted)
{
    TestProbe* probe = Make<TestProbe>();
    const std::int32_t id = probe->GetInstanceID();
    DestroyObjectChecked(probe, false);
    EXPECT_FALSE(IsAlive(id));
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"probe:willDestroy"});
}

TEST_F(DestroyObjectTest, TransformIsRefusedByTheRemovalRulesWithoutForce)
{
    Node node = MakeNode("A");
    ScopedLogCapture log;
    DestroyObjectChecked(node.gameObject->QueryTransform(), false);
    EXPECT_TRUE(log.Contains("Can't destroy Transform component of 'A'."));
    EXPECT_TRUE(log.Contains("Destroying the transform component is not allowed."));
    EXPECT_EQ(node.gameObject->GetComponentCount(), 2u);
}

TEST_F(DestroyObjectTest, ForcedRectTransformIsRefusedNamingItsClass)
{
    GameObject* gameObject = MakeGameObject("Panel", false);
    TestRectTransform* rect = Make<TestRectTransform>();
    gameObject->InsertComponentPairAtFront(*rect);
    ScopedLogCapture log;
    DestroyObjectChecked(rect, true);
    EXPECT_TRUE(log.Contains(
        "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game "
        "object, please call 'Destroy' on the game object instead. Destroying the RectTransform "
        "component is not allowed."));
    EXPECT_TRUE(IsAlive(rect->GetInstanceID()));
}

TEST_F(DestroyObjectTest, BlockedImmediateDestructionIsRefused)
{
    Node node = MakeNode("A");
    SetImmediateDestroyBlocked(true);
    ScopedLogCapture log;
    DestroyObjectChecked(node.probe, false);
    DestroyObjectChecked(node.gameObject, false);
    EXPECT_TRUE(log.Contains("Destroying components immediately is not permitted during physics "
                             "trigger/contact, animation event callbacks or OnValidate."));
    EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted during physics "
                             "trigger/contact, animation event callbacks or OnValidate."));
    EXPECT_TRUE(IsAlive(node.probe->GetInstanceID()));
    EXPECT_TRUE(IsAlive(node.gameObject->GetInstanceID()));
}

TEST_F(DestroyObjectTest, DestructionDuringDeactivationIsRefused)
{
    Node node = MakeNode("A");
    TestProbe::s_OnDeactivate = [&node](TestProbe& probe)
    {
        DestroyObjectChecked(&probe, false);
        DestroyObjectChecked(node.gameObject, false);
    };
    ScopedLogCapture log;
    node.gameObject->Deactivate(1);
    TestProbe::s_OnDeactivate = nullptr;
    EXPECT_TRUE(log.Contains("Cannot destroy Component while GameObject is being activated or "
                             "deactivated."));
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or "
                             "deactivated."));
    EXPECT_TRUE(IsAlive(node.probe->GetInstanceID()));
    EXPECT_EQ(node.gameObject->GetComponentCount(), 2u);
}

TEST_F(DestroyObjectTest, SiblingCannotBeDestroyedWhileTheParentDeactivatesItsChildren)
{
    Node parent = MakeNode("P");
    Node first = MakeNode("A", parent.gameObject);
    Node second = MakeNode("B", parent.gameObject);
    TestProbe::s_OnDeactivate = [&](TestProbe& probe)
    {
        if (&probe == first.probe)
            DestroyObjectChecked(second.gameObject, false);
    };
    ScopedLogCapture log;
    parent.gameObject->Deactivate(1);
    TestProbe::s_OnDeactivate = nullptr;
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it's parent is being activated or "
                             "deactivated."));
    EXPECT_TRUE(IsAlive(second.gameObject->GetInstanceID()));
}

TEST_F(DestroyObjectTest, GameObjectBeingDestroyedIsRefusedAgain)
{
    Node node = MakeNode("A");
    node.gameObject->WillDestroyComponents();
    ScopedLogCapture log;
    DestroyObjectChecked(node.gameObject, false);
    DestroyObjectChecked(node.probe, false);
    EXPECT_EQ(log.CountOfType(kLogTypeError), 2u);
    EXPECT_TRUE(log.Contains("Destroying object multiple times. Don't use DestroyImmediate on the "
                             "same object in OnDisable or OnDestroy."));
    EXPECT_TRUE(IsAlive(node.gameObject->GetInstanceID()));
    EXPECT_TRUE(IsAlive(node.probe->GetInstanceID()));
}

TEST_F(DestroyObjectTest, ComponentThatDestroysItselfWhenDisabledIsDeletedOnce)
{
    Node node = MakeNode("A");
    const std::int32_t probeId = node.probe->GetInstanceID();
    TestProbe::s_OnDeactivate = [](TestProbe& probe)
    {
        TestProbe::s_OnDeactivate = nullptr;
        DestroyObjectChecked(&probe, false);
    };
    ScopedLogCapture log;
    DestroyObjectChecked(node.probe, false);
    EXPECT_FALSE(IsAlive(probeId));
    EXPECT_EQ(log.CountOfType(kLogTypeError), 0u);
    EXPECT_EQ(ComponentClassNames(*node.gameObject), std::vector<std::string>{"Transform"});
}

TEST_F(DestroyObjectTest, HierarchyIsDestroyedWithItsSubtreeAndLeavesTheParent)
{
    Node outer = MakeNode("Outer");
    Node root = MakeNode("Root", outer.gameObject);
    Node child = MakeNode("Child", root.gameObject);
    Node grandChild = MakeNode("GrandChild", child.gameObject);
    std::vector<std::int32_t> ids;
    for (const Node& node : {root, child, grandChild})
        for (std::int32_t id : IdsOf(*node.gameObject))
            ids.push_back(id);
    TestEvents().clear();

    DestroyObjectChecked(root.gameObject, false);

    for (std::int32_t id : ids)
        EXPECT_FALSE(IsAlive(id)) << id;
    EXPECT_TRUE(IsAlive(outer.gameObject->GetInstanceID()));
    EXPECT_EQ(TransformChildCount(*outer.gameObject->QueryTransform()), 0u);
    const std::vector<std::string>& events = TestEvents();
    for (const char* name : {"Root:willDestroy", "Child:willDestroy", "GrandChild:willDestroy"})
        EXPECT_EQ(std::count(events.begin(), events.end(), name), 1) << name;
}

// Names the objects in the order the batches unregister them.
void RecordUnregistration(void* userData, Object* object, int eventCode)
{
    if (eventCode != kObjectEventWillDestroy)
        return;
    std::string name = object->GetName();
    if (!object->Is<GameObject>())
        name += std::string(".") + object->GetClassName();
    static_cast<std::vector<std::string>*>(userData)->push_back(name);
}

TEST_F(DestroyObjectTest, HierarchyIsCollectedChildrenFirstInChildOrder)
{
    for (const bool worker : {false, true})
    {
        if (worker)
            StartBatchDeleteWorker();
        Node root = MakeNode("Root");
        Node a = MakeNode("A", root.gameObject);
        Node a1 = MakeNode("A1", a.gameObject);
        Node a2 = MakeNode("A2", a.gameObject);
        Node b = MakeNode("B", root.gameObject);
        std::vector<std::string> order;
        for (const Node& node : {root, a, a1, a2, b})
        {
            node.gameObject->AddEventListener(&RecordUnregistration, &order);
            for (std::size_t i = 0; i < node.gameObject->GetComponentCount(); ++i)
                node.gameObject->GetComponentAt(i).AddEventListener(&RecordUnregistration, &order);
        }

        DestroyObjectChecked(root.gameObject, false);
        StopBatchDeleteWorker();
        std::vector<std::string> expected;
        for (const char* name : {"A1", "A2", "A", "B", "Root"})
            for (const char* suffix : {".Transform", ".TestProbe", ""})
                expected.push_back(std::string(name) + suffix);
        EXPECT_EQ(order, expected) << (worker ? "with the worker" : "without the worker");
    }
}

TEST_F(DestroyObjectTest, ComponentThatDidNotLoadIsSkipped)
{
    GameObject* source = MakeGameObject("Source", false);
    TestProbe* gone = AddTo<TestProbe>(*source);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    DestroyObjectChecked(gone, true);
    // Read back without the consistency check: the pair of the missing component holds null.
    GameObject* loaded = MakeGameObject("Loaded", false);
    ReadObjectBytes(*loaded, bytes);
    ASSERT_EQ(loaded->GetComponentCount(), 1u);
    ASSERT_EQ(loaded->GetComponentPairAt(0).component, nullptr);
    const std::int32_t id = loaded->GetInstanceID();
    DestroyObjectChecked(loaded, false);
    EXPECT_FALSE(IsAlive(id));
}

TEST_F(DestroyObjectTest, ObjectThatRefusesDestructionIsReportedAndStillDeleted)
{
    Node node = MakeNode("Guarded");
    node.probe->SetHideFlags(kHideFlagDontAllowDestruction);
    const std::int32_t probeId = node.probe->GetInstanceID();
    ScopedLogCapture log;
    EXPECT_FALSE(CheckDestroyAllowed(node.probe));
    EXPECT_TRUE(CheckDestroyAllowed(node.gameObject));
    EXPECT_TRUE(CheckDestroyAllowed(nullptr));
    DestroyObjectChecked(node.gameObject, false);
    EXPECT_TRUE(log.Contains("Destroying object \"Guarded\" is not allowed at this time."));
    EXPECT_FALSE(IsAlive(probeId));
}

TEST_F(DestroyObjectTest, WorkerDeletesALargeHierarchy)
{
    StartBatchDeleteWorker();
    ASSERT_TRUE(IsBatchDeleteWorkerRunning());
    // 300 game objects with a transform and a probe: 900 objects, four batches.
    Node root = MakeNode("Root");
    std::vector<std::int32_t> ids = IdsOf(*root.gameObject);
    for (int i = 0; i < 299; ++i)
    {
        Node node = MakeNode("Child", root.gameObject);
        for (std::int32_t id : IdsOf(*node.gameObject))
            ids.push_back(id);
    }

    DestroyObjectChecked(root.gameObject, false);
    for (std::int32_t id : ids)
        ASSERT_FALSE(IsAlive(id));
    StopBatchDeleteWorker();
    EXPECT_FALSE(IsBatchDeleteWorkerRunning());
    EXPECT_EQ(GetInstanceIdMap()->Find(ids.front()), nullptr);
}

TEST_F(DestroyObjectTest, DeleteByInstanceIdsSkipsUnknownIds)
{
    StartBatchDeleteWorker();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 300; ++i)
    {
        ids.push_back(Make<TestProbe>()->GetInstanceID());
        ids.push_back(123456 + 2 * i);
    }
    DeleteObjectsByInstanceIds(ids.data(), ids.size());
    StopBatchDeleteWorker();
    for (std::int32_t id : ids)
        EXPECT_FALSE(IsAlive(id));
}
} // namespace
