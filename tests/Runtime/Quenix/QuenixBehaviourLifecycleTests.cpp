#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;

class QuenixBehaviourLifecycleTest : public BehaviourTest
{
};

TEST_F(QuenixBehaviourLifecycleTest, MessagesArriveInFrameOrder)
{
    GameObject* gameObject = MakeGameObject("Probe");
    AddBehaviour(*gameObject, "LifecycleProbe");
    EXPECT_THAT(Received(), ElementsAre("Awake", "OnEnable"));
    Received().clear();
    RunFrame(0.02f);
    EXPECT_THAT(Received(), ElementsAre("Start", "FixedUpdate", "Update", "LateUpdate"));
    Received().clear();
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_THAT(Received(), ElementsAre("OnDisable", "OnDestroy"));
}

TEST_F(QuenixBehaviourLifecycleTest, DisablingAndEnablingRepeatsOnlyTheEnableMessages)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "LifecycleProbe");
    RunFrame();
    Received().clear();
    behaviour->SetEnabled(false);
    RunFrame();
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("OnDisable", "OnEnable", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(QuenixBehaviourLifecycleTest, AnInactiveObjectGetsAwakeOnlyWhenActivated)
{
    GameObject* gameObject = MakeGameObject("Probe", false);
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "LifecycleProbe");
    RunFrame();
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(behaviour->DidAwake());
    gameObject->SetActive(true);
    EXPECT_THAT(Received(), ElementsAre("Awake", "OnEnable"));
}

TEST_F(QuenixBehaviourLifecycleTest, ABehaviourThatDisablesItselfInAwakeGetsOnDisableAndNoStart)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "SelfDisablingProbe");
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Awake", "OnDisable"));
    Received().clear();
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(QuenixBehaviourLifecycleTest, AnExceptionInAwakeIsLoggedWithTheInstanceIdAndDisablesTheBehaviour)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "ThrowingAwakeProbe");
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Awake", "OnDisable"));
    EXPECT_FALSE(behaviour->GetEnabled());
    const auto logged = EntriesContaining("Awake failed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].instanceId, behaviour->GetInstanceID());
}

TEST_F(QuenixBehaviourLifecycleTest, AnExceptionInUpdateIsLoggedWithTheInstanceIdAndThePassGoesOn)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* thrower = AddBehaviour(*gameObject, "ThrowingUpdateProbe");
    AddBehaviour(*gameObject, "LifecycleProbe");
    Received().clear();
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Start", "FixedUpdate", "ThrowingUpdate", "Update", "LateUpdate"));
    Received().clear();
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("FixedUpdate", "ThrowingUpdate", "Update", "LateUpdate"));
    EXPECT_TRUE(thrower->GetEnabled());
    const auto logged = EntriesContaining("Update failed");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].instanceId, thrower->GetInstanceID());
    EXPECT_EQ(logged[1].instanceId, thrower->GetInstanceID());
}

TEST_F(QuenixBehaviourLifecycleTest, StartRunsInTheFirstPassAfterEnablingWithoutAnyUpdate)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "StartOnlyProbe");
    EXPECT_FALSE(behaviour->DidStart());
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Start"));
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Start"));
}

TEST_F(QuenixBehaviourLifecycleTest, AClassWithoutUpdateJoinsNoUpdateManager)
{
    GameObject* gameObject = MakeGameObject("Probe");
    AddBehaviour(*gameObject, "StartOnlyProbe");
    EXPECT_EQ(GetBehaviourManager().ActiveCount(0) + GetBehaviourManager().PendingCount(0), 0u);
}

TEST_F(QuenixBehaviourLifecycleTest, AMissingClassLeavesTheBehaviourInert)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "NoSuchClass");
    RunFrame();
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptType(), kScriptTypeMissing);
    EXPECT_TRUE(Received().empty());
}
} // namespace
