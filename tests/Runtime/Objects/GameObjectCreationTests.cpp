#include "GameObjectTestFixture.h"

#include "Runtime/Objects/GameObjectCreation.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClass.h"

namespace
{
using Strings = std::vector<std::string>;

class GameObjectCreationTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        GetCoreScriptingClasses().quenixBehaviour = &m_BehaviourBase;
    }
    void TearDown() override
    {
        GetCoreScriptingClasses().quenixBehaviour = nullptr;
        GameObjectTest::TearDown();
    }

    ScriptingClass m_BehaviourBase{.classNamespace = "VeltaEngine", .name = "QuenixBehaviour"};
};

TEST_F(GameObjectCreationTest, CreatesNamedActiveObjectsWithTheirComponents)
{
    GameObject* unnamed = CreateGameObjectNamed(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_EQ(ComponentClassNames(*unnamed), (Strings{"Transform"}));
    EXPECT_TRUE(unnamed->IsActiveInHierarchy());
    EXPECT_STREQ(CreateGameObjectNamed("")->GetName(), "");

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "TestProbe",
                                                       static_cast<const char*>(nullptr));
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1u);
    EXPECT_EQ(hidden->GetComponentAt(0).GetHideFlags(), 1u);
}

TEST_F(GameObjectCreationTest, AddingByScriptTypeReportsWhatOnlyItCanSee)
{
    GameObject* gameObject = CreateGameObjectNamed("Target");
    const ScriptingClass plain{.classNamespace = "Game", .name = "Helper"};
    const ScriptingClass engineClass{.classNamespace = "VeltaEngine", .name = "Rigidbody"};
    const ScriptingSystemType none{nullptr};
    const ScriptingSystemType base{&m_BehaviourBase};
    const ScriptingSystemType helper{&plain};
    const ScriptingSystemType rigidbody{&engineClass};

    ScopedLogCapture capture;
    EXPECT_EQ(GameObject::AddComponentOfType(*gameObject, &none), nullptr);
    EXPECT_TRUE(capture.Contains("AddComponent asking for invalid type"));
    EXPECT_EQ(GameObject::AddComponentOfType(*gameObject, &base), nullptr);
    EXPECT_TRUE(capture.Contains("AddComponent with QuenixBehaviour is not allowed. Create a class "
                                 "that derives from QuenixBehaviour and add it instead."));
    EXPECT_EQ(GameObject::AddComponentOfType(*gameObject, &helper), nullptr);
    EXPECT_TRUE(
        capture.Contains("AddComponent asking for \"Helper\" which is not a Velta engine type."));
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 2u);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);

    Velta::Component* body = GameObject::AddComponentOfType(*gameObject, &rigidbody);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->Is<RigidbodyComponent>());
    capture.Clear();
    EXPECT_EQ(GameObject::AddComponentOfType(*gameObject, &rigidbody), nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeLog), 1u) << "the rules' refusal is a plain log line";
    EXPECT_TRUE(capture.Contains("such a component is already added"));
    EXPECT_EQ(ComponentClassNames(*gameObject), (Strings{"Transform", "Rigidbody"}));
}
} // namespace
