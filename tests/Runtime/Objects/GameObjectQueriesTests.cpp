#include "GameObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/TagManager.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <string>
#include <vector>

namespace
{
class TestCamera final : public TestBehaviour
{
public:
    static TypeRecord s_TypeRecord;
    TestCamera(MemLabelIdentifier label, ObjectCreationMode mode) : TestBehaviour(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~TestCamera() override = default;
};
TypeRecord TestCamera::s_TypeRecord;

class TestScriptBehaviour final : public TestBehaviour
{
public:
    static TypeRecord s_TypeRecord;
    TestScriptBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : TestBehaviour(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~TestScriptBehaviour() override = default;
};
TypeRecord TestScriptBehaviour::s_TypeRecord;

void Register(TypeRecord& record, ObjectFactoryFunction factory, const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(
        DescribeClass(record, &TestBehaviour::s_TypeRecord, factory, name, id));
}

class GameObjectQueriesTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // Indexed again with a camera and a script behaviour class.
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        Register(TestCamera::s_TypeRecord, &ProduceInstanceOf<TestCamera>, "Camera", 20);
        Register(TestScriptBehaviour::s_TypeRecord, &ProduceInstanceOf<TestScriptBehaviour>,
                 "QuenixBehaviour", 114);
        StartRegisteredClasses();
    }

    GameObject* MakeChild(const char* name, GameObject* parent, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, false);
        AddTransform(*gameObject, parent);
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    TestCamera* AddCamera(GameObject& gameObject, bool enabled)
    {
        TestCamera* camera = AddTo<TestCamera>(gameObject);
        camera->SetEnabled(enabled);
        gameObject.SetTagId(5);
        return camera;
    }
};

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject* first = MakeChild("First", nullptr);
    AddCamera(*first, false);
    EXPECT_EQ(FindMainCamera(), nullptr) << "a disabled camera does not count";
    GameObject* second = MakeChild("Second", nullptr);
    TestCamera* enabled = AddCamera(*second, true);
    EXPECT_EQ(FindMainCamera(), enabled);

    std::vector<GameObject*> tagged;
    CollectActiveGameObjectsWithTag(5, tagged);
    EXPECT_EQ(tagged, (std::vector<GameObject*>{second, first})) << "most recently linked first";
    tagged.clear();
    CollectActiveGameObjectsWithTag(6, tagged);
    EXPECT_TRUE(tagged.empty());
}

TEST_F(GameObjectQueriesTest, ComponentsInChildrenSkipInactiveObjectsButDescendIntoThem)
{
    GameObject* root = MakeChild("Root", nullptr);
    TestProbe* rootProbe = AddTo<TestProbe>(*root);
    GameObject* inactive = MakeChild("Inactive", root, false);
    TestProbe* inactiveProbe = AddTo<TestProbe>(*inactive);
    GameObject* grandchild = MakeChild("Grandchild", inactive);
    TestProbe* grandchildProbe = AddTo<TestProbe>(*grandchild);
    GameObject* sibling = MakeChild("Sibling", root);
    TestProbe* siblingProbe = AddTo<TestProbe>(*sibling);

    std::vector<Velta::Component*> found;
    CollectComponentsInChildren(*root, false, TestProbe::s_TypeRecord, found);
    EXPECT_EQ(found, (std::vector<Velta::Component*>{rootProbe, siblingProbe}));
    found.clear();
    CollectComponentsInChildrenIncludingInactive(*root, TestProbe::s_TypeRecord, found);
    EXPECT_EQ(found, (std::vector<Velta::Component*>{rootProbe, inactiveProbe, grandchildProbe,
                                                     siblingProbe}));
}

TEST_F(GameObjectQueriesTest, ComponentInParentsWalksUpFromTheObjectItself)
{
    GameObject* root = MakeChild("Root", nullptr);
    TestProbe* rootProbe = AddTo<TestProbe>(*root);
    GameObject* middle = MakeChild("Middle", root);
    GameObject* leaf = MakeChild("Leaf", middle);
    EXPECT_EQ(FindComponentInParents(*leaf, TestProbe::s_TypeRecord), rootProbe);
    TestProbe* leafProbe = AddTo<TestProbe>(*leaf);
    EXPECT_EQ(FindComponentInParents(*leaf, TestProbe::s_TypeRecord), leafProbe);
    EXPECT_EQ(FindComponentInParents(*leaf, TestCamera::s_TypeRecord), nullptr);
    GameObject* loose = MakeGameObject("Loose");
    AddTo<TestProbe>(*loose);
    EXPECT_EQ(FindComponentInParents(*loose, TestProbe::s_TypeRecord), nullptr)
        << "without a transform there is nothing to walk";
}

TEST_F(GameObjectQueriesTest, HierarchyPathsRunFromTheRoot)
{
    GameObject* level = MakeChild("Level", nullptr);
    GameObject* enemies = MakeChild("Enemies", level);
    GameObject* orc = MakeChild("Orc", enemies);
    TestProbe* probe = AddTo<TestProbe>(*orc);
    EXPECT_STREQ(GetHierarchyPath(orc).c_str(), "Level/Enemies/Orc");
    EXPECT_STREQ(GetHierarchyPath(probe).c_str(), "Level/Enemies/Orc");
    EXPECT_STREQ(GetHierarchyPath(level).c_str(), "Level");
    EXPECT_STREQ(FormatSceneHierarchyPath(orc).c_str(),
                 "Scene hierarchy path \"Level/Enemies/Orc\"");
    EXPECT_EQ(GetTransformOf(probe), orc->QueryTransform());
    EXPECT_EQ(GetTransformOf(orc), orc->QueryTransform());

    Object* manager =
        ProduceObject(TagManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_STREQ(GetHierarchyPath(manager).c_str(), "");
    EXPECT_STREQ(FormatSceneHierarchyPath(manager).c_str(), "");
    EXPECT_EQ(GetTransformOf(manager), nullptr);
    EXPECT_STREQ(ObjectToDisplayString(manager).c_str(), "TagManager (VeltaEngine.TagManager)");
    DeleteObjectAndFree(manager);
    GameObject* loose = MakeGameObject("Loose");
    EXPECT_STREQ(GetHierarchyPath(loose).c_str(), "");
    EXPECT_STREQ(FormatSceneHierarchyPath(loose).c_str(), "");
    EXPECT_STREQ(GetHierarchyPath(nullptr).c_str(), "");
    EXPECT_EQ(GetTransformOf(nullptr), nullptr);
}

TEST_F(GameObjectQueriesTest, DisplayTextsNameTheClass)
{
    GameObject* player = MakeGameObject("Player");
    EXPECT_STREQ(ObjectToDisplayString(player).c_str(), "Player (VeltaEngine.GameObject)");
    EXPECT_STREQ(ObjectToDisplayString(nullptr).c_str(), "null");

    GameObject* hero = MakeGameObject("Hero");
    TestScriptBehaviour* behaviour = AddTo<TestScriptBehaviour>(*hero);
    ScriptingClass heroClass{.classNamespace = "Game", .name = "Hero"};
    ScriptingObjectPtr scriptObject = ScriptingObjectNew(&heroClass);
    behaviour->SetManagedWrapper(scriptObject.Get());
    EXPECT_STREQ(ObjectToDisplayString(behaviour).c_str(), "Hero (Game.Hero)");
    behaviour->SetManagedWrapper(nullptr);
}

TEST_F(GameObjectQueriesTest, ScriptQueriesMatchTheScriptClassOrItsDescendants)
{
    ScriptingClass baseClass{.classNamespace = "Game", .name = "Unit"};
    ScriptingClass heroClass{.classNamespace = "Game", .name = "Hero", .parent = &baseClass};
    ScriptingClass otherClass{.classNamespace = "Game", .name = "Door"};
    GameObject* gameObject = MakeGameObject("Hero");
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    TestScriptBehaviour* door = AddTo<TestScriptBehaviour>(*gameObject);
    TestScriptBehaviour* hero = AddTo<TestScriptBehaviour>(*gameObject);
    ScriptingObjectPtr doorObject = ScriptingObjectNew(&otherClass);
    ScriptingObjectPtr heroObject = ScriptingObjectNew(&heroClass);
    door->SetManagedWrapper(doorObject.Get());
    hero->SetManagedWrapper(heroObject.Get());

    const TypeRecord& script = TestScriptBehaviour::s_TypeRecord;
    EXPECT_EQ(QueryComponentOfTypeOrScript(*gameObject, script, &baseClass), hero);
    EXPECT_EQ(QueryComponentOfTypeOrScript(*gameObject, script, &otherClass), door);
    EXPECT_EQ(QueryComponentOfTypeOrScript(*gameObject, script, nullptr), nullptr);
    EXPECT_EQ(QueryComponentOfTypeOrScript(*gameObject, TestProbe::s_TypeRecord, nullptr), probe);
    door->SetManagedWrapper(nullptr);
    hero->SetManagedWrapper(nullptr);
}

TEST_F(GameObjectQueriesTest, MessagesReachOnlyGameObjectsActiveInTheHierarchy)
{
    GameObject* active = MakeChild("Active", nullptr);
    AddTo<TestProbe>(*active);
    GameObject* inactive = MakeChild("Inactive", nullptr, false);
    AddTo<TestProbe>(*inactive);
    MessageData data;
    // The probes count layer-change messages.
    SendMessageToAllGameObjects(kOnLayersChanged, data);
    EXPECT_EQ(static_cast<TestProbe*>(active->QueryComponentOfType(TestProbe::s_TypeRecord))
                  ->m_LayersChanged,
              1);
    EXPECT_EQ(static_cast<TestProbe*>(inactive->QueryComponentOfType(TestProbe::s_TypeRecord))
                  ->m_LayersChanged,
              0);
}
TEST_F(GameObjectQueriesTest, ScriptTagNamesResolveOrRaise)
{
    struct RaiseCase
    {
        const char* name;
        const char* exceptionClass;
        const char* message;
    };
    // The engine's VeltaException comes with the script API, which this executable does not
    // link: its raiser falls back to System.Exception with the same text.
    const RaiseCase noManager{"Untagged", "Exception", "Tag: Untagged is not defined."};
    const RaiseCase raised[] = {
        {nullptr, "NullReferenceException", "Tag: tag name is null."},
        {"Dragon", "Exception", "Tag: Dragon is not defined."},
    };
    auto expectRaise = [](const RaiseCase& c)
    {
        try
        {
            TagNameToIdChecked(c.name);
            ADD_FAILURE() << "no exception for " << (c.name ? c.name : "null");
        }
        catch (const Quenix::Thrown<System::Exception>& exception)
        {
            EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(exception.Object())), c.exceptionClass);
            EXPECT_EQ(Quenix::ToUtf8(exception.Object()->get_Message()), c.message);
        }
    };
    expectRaise(noManager);

    auto* tags = static_cast<TagManager*>(
        ProduceObject(TagManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kTagManagerSlot, tags);
    EXPECT_EQ(TagNameToIdChecked("Untagged"), 0);
    EXPECT_EQ(TagNameToIdChecked("Player"), 6);
    for (const RaiseCase& c : raised)
        expectRaise(c);
    DeleteObjectAndFree(tags);
    EXPECT_EQ(GetTagManagerInstance(), nullptr);
}
} // namespace
