#include "GameObjectTestFixture.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
using BehaviourTest = GameObjectTest;

TEST_F(BehaviourTest, JoinsTheManagersOnlyWhenEnabledAndActiveInTheHierarchy)
{
    GameObject* gameObject = MakeGameObject("Holder", false);
    TestBehaviour* behaviour = AddTo<TestBehaviour>(*gameObject);
    EXPECT_TRUE(behaviour->SupportsEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());

    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager()) << "an inactive game object keeps it out";
    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(behaviour->m_AddCount, 1);

    behaviour->SetEnabled(true);
    EXPECT_EQ(behaviour->m_AddCount, 1) << "enabling an enabled behaviour calls nothing";
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(behaviour->m_RemoveCount, 1);
    behaviour->SetEnabled(false);
    EXPECT_EQ(behaviour->m_RemoveCount, 1);

    behaviour->SetEnabled(true);
    gameObject->SetActive(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(behaviour->m_RemoveCount, 2);
    behaviour->Deactivate(0);
    EXPECT_EQ(behaviour->m_RemoveCount, 2) << "deactivating a behaviour not added does nothing";
}

TEST_F(BehaviourTest, WithoutAGameObjectItCanBeEnabledButIsNeverAdded)
{
    TestBehaviour* behaviour = Make<TestBehaviour>();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    behaviour->ActivateAfterLoad(kAwakeAddedOrCloned);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(behaviour->m_AddCount, 0);
}

TEST_F(BehaviourTest, ComponentsThatCannotBeEnabledOnlyWarn)
{
    GameObject* gameObject = MakeGameObject();
    Transform* transform = AddTransform(*gameObject);
    ScopedLogCapture capture;
    transform->SetEnabled(false);
    EXPECT_TRUE(transform->GetEnabled());
    EXPECT_FALSE(transform->SupportsEnabled());
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains("Component of class 'Transform' does not support SetEnabled "
                                 "calls. Do not call SetEnabled on this class."));
}

TEST_F(BehaviourTest, StreamsTheGameObjectReferenceThenTheEnabledByte)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* behaviour = AddTo<TestBehaviour>(*gameObject);
    behaviour->SetEnabled(false);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*behaviour);
    ASSERT_EQ(bytes.size(), 12u + 4u);
    EXPECT_EQ(bytes[12], 0);

    TestBehaviour* copy = Make<TestBehaviour>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->GetGameObject(), gameObject);
}

TEST_F(BehaviourTest, TheClassHooksCreateAndDestroyTheManagers)
{
    GameObject* gameObject = MakeGameObject();
    TestBehaviour* behaviour = AddTo<TestBehaviour>(*gameObject);
    GetBehaviourManager().Update();
    EXPECT_EQ(GetBehaviourManager().ActiveCount(0), 1u);
    Behaviour::CleanupClass();
    EXPECT_FALSE(behaviour->m_Node.IsInList()) << "no behaviour points at a freed list";
    Behaviour::InitializeClass();
    EXPECT_EQ(GetBehaviourManager().ActiveCount(0), 0u);
}
} // namespace
