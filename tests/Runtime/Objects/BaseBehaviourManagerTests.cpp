#include "GameObjectTestFixture.h"

namespace
{
using Strings = std::vector<std::string>;

class BaseBehaviourManagerTest : public GameObjectTest
{
protected:
    TestBehaviour* AddBehaviour(GameObject& gameObject, const char* label, std::int32_t key = 0)
    {
        TestBehaviour* behaviour = Make<TestBehaviour>();
        behaviour->m_Label = label;
        behaviour->m_Key = key;
        gameObject.AddComponentPair(*behaviour);
        return behaviour;
    }

    static Strings Pass()
    {
        TestEvents().clear();
        GetBehaviourManager().Update();
        return TestEvents();
    }
};

TEST_F(BaseBehaviourManagerTest, RunsLowerKeysFirstAndJoinOrderWithinAKey)
{
    GameObject* gameObject = MakeGameObject();
    AddBehaviour(*gameObject, "script", 0);
    AddBehaviour(*gameObject, "late", 100);
    AddBehaviour(*gameObject, "engine", -1);
    AddBehaviour(*gameObject, "script2", 0);
    EXPECT_EQ(GetBehaviourManager().PendingCount(0), 2u);
    EXPECT_EQ(Pass(), (Strings{"engine:update", "script:update", "script2:update", "late:update"}));
    EXPECT_EQ(GetBehaviourManager().ActiveCount(0), 2u);
    EXPECT_EQ(Pass(), (Strings{"engine:update", "script:update", "script2:update", "late:update"}));
}

TEST_F(BaseBehaviourManagerTest, ABehaviourDisabledBeforeItsTurnIsNotCalled)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* first = AddBehaviour(*gameObject, "first");
    TestBehaviour* second = AddBehaviour(*gameObject, "second");
    AddBehaviour(*gameObject, "third");
    Pass();
    first->m_OnUpdate = [second] { second->SetEnabled(false); };
    EXPECT_EQ(Pass(), (Strings{"first:update", "third:update"}));
}

TEST_F(BaseBehaviourManagerTest, ABehaviourEnabledDuringAPassRunsFromTheNextPass)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* first = AddBehaviour(*gameObject, "first");
    TestBehaviour* later = AddBehaviour(*gameObject, "later");
    later->SetEnabled(false);
    Pass();
    first->m_OnUpdate = [later] { later->SetEnabled(true); };
    EXPECT_EQ(Pass(), (Strings{"first:update"}));
    first->m_OnUpdate = nullptr;
    EXPECT_EQ(Pass(), (Strings{"first:update", "later:update"}));
}

TEST_F(BaseBehaviourManagerTest, ReEnablingMovesABehaviourToTheEndOfItsKey)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* first = AddBehaviour(*gameObject, "first");
    AddBehaviour(*gameObject, "second");
    Pass();
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(Pass(), (Strings{"second:update", "first:update"}));
}

TEST_F(BaseBehaviourManagerTest, ABehaviourMayRemoveItselfAndOthersDuringThePass)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* first = AddBehaviour(*gameObject, "first");
    TestBehaviour* second = AddBehaviour(*gameObject, "second");
    Pass();
    first->m_OnUpdate = [first, second]
    {
        first->SetEnabled(false);
        second->SetEnabled(false);
    };
    EXPECT_EQ(Pass(), (Strings{"first:update"}));
    EXPECT_EQ(GetBehaviourManager().ActiveCount(0), 0u);
}

TEST_F(BaseBehaviourManagerTest, EachManagerRunsItsOwnPass)
{
    GameObject* gameObject = MakeGameObject("Holder", false);
    TestBehaviour* behaviour = Make<TestBehaviour>();
    behaviour->m_JoinsFixed = true;
    gameObject->AddComponentPair(*behaviour);
    gameObject->Activate();
    TestEvents().clear();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(TestEvents(), (Strings{"behaviour:fixed"}));
}
} // namespace
