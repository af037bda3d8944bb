#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "Runtime/Quenix/ScriptMessages.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>

namespace
{
using ::testing::ElementsAre;

class InvokeTest : public BehaviourTest
{
protected:
    QuenixBehaviour* MakeProbe()
    {
        GameObject* gameObject = MakeGameObject("Probe");
        return AddBehaviour(*gameObject, "InvokeProbe");
    }
    static std::size_t CountOf(const char* what)
    {
        return static_cast<std::size_t>(std::count(Received().begin(), Received().end(), what));
    }
    static bool Raises(QuenixBehaviour& behaviour, float repeatRate)
    {
        try
        {
            behaviour.InvokeDelayed("Fire", 0.0f, repeatRate);
        }
        catch (...)
        {
            return true;
        }
        return false;
    }
};

TEST_F(InvokeTest, AnInvokeWithoutDelayRunsAfterTheUpdatesOfTheSameFrame)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* probe = AddBehaviour(*gameObject, "InvokingProbe"); // its first Update invokes Fire
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("Update", "Fire"));
    EXPECT_FALSE(probe->IsInvokingAny());
}

TEST_F(InvokeTest, RepeatRatesAreCheckedAndRepeatingCallsKeepRunningWhileDisabled)
{
    QuenixBehaviour* probe = MakeProbe();
    EXPECT_TRUE(Raises(*probe, 0.00001f));
    EXPECT_TRUE(Raises(*probe, -1.0f));
    EXPECT_FALSE(probe->IsInvokingAny());
    probe->InvokeDelayed("Fire", 0.0f, 0.02f);
    probe->SetEnabled(false);
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_EQ(CountOf("Fire"), 4u); // due at 0, 0.02, 0.04 and 0.06 s
}

TEST_F(InvokeTest, CancellingOneNameLeavesTheOthers)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->InvokeDelayed("Fire", 0.0f, 0.0f);
    probe->InvokeDelayed("Other", 0.0f, 0.0f);
    probe->CancelInvokeByName("Fire");
    EXPECT_FALSE(probe->IsInvokingName("Fire"));
    EXPECT_TRUE(probe->IsInvokingName("Other"));
    RunFrame();
    EXPECT_EQ(CountOf("Fire"), 0u);
    EXPECT_EQ(CountOf("Other"), 1u);
}

TEST_F(InvokeTest, OneArgumentIsConvertedOrGoesThroughInvokeMember)
{
    QuenixBehaviour* probe = MakeProbe();
    const CorlibTypes& corlib = GetCorlibTypes();
    const std::int32_t three = 3;
    ScriptingObjectPtr boxedInt = ScriptingBoxValue(corlib.int32, &three);
    ScriptingObjectPtr exception;
    probe->InvokeWithOptionalArgument(probe->FindMethodByName("TakesFloat"), 0, boxedInt.Get(), &exception);
    EXPECT_EQ(exception.Get(), nullptr);
    EXPECT_EQ(CountOf("float:3"), 1u);

    probe->InvokeWithOptionalArgument(probe->FindMethodByName("TakesTwo"), 0, boxedInt.Get(), &exception);
    EXPECT_EQ(CountOf("two"), 0u);
    EXPECT_EQ(EntriesContaining("Failed to call function TakesTwo of class InvokeProbe\nCalling function TakesTwo "
                                "with 1 parameter but the function requires 2.")
                  .size(),
              1u);
    probe->InvokeWithOptionalArgument(probe->FindMethodByName("TakesFloat"), 0, nullptr, &exception);
    EXPECT_EQ(EntriesContaining("Calling function TakesFloat with no parameters but the function requires 1.").size(),
              1u);
}
} // namespace

namespace
{
class ScriptMessageTest : public BehaviourTest
{
protected:
    static std::size_t CountOf(const char* what)
    {
        return static_cast<std::size_t>(std::count(Received().begin(), Received().end(), what));
    }
};

TEST_F(ScriptMessageTest, SendMessageReachesEveryBehaviourWithTheMethod)
{
    GameObject* gameObject = MakeGameObject("Target");
    AddBehaviour(*gameObject, "InvokeProbe");
    AddBehaviour(*gameObject, "InvokeProbe");
    AddBehaviour(*gameObject, "LifecycleProbe");
    EXPECT_TRUE(ScriptingSendMessage(*gameObject, "Fire", nullptr));
    EXPECT_EQ(CountOf("Fire"), 2u);
    EXPECT_FALSE(ScriptingSendMessage(*gameObject, "NobodyHasThis", nullptr));
    gameObject->SetActive(false);
    EXPECT_FALSE(ScriptingSendMessage(*gameObject, "Fire", nullptr));
}

TEST_F(ScriptMessageTest, SendMessageWhileAwakeningWarnsAndStillDelivers)
{
    GameObject* gameObject = MakeGameObject("Target");
    AddBehaviour(*gameObject, "InvokeProbe");
    const char* warning = "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.";
    // Another blocking reason (a physics callback) does not forbid messages.
    const std::uint32_t previous = SetImmediateDestroyBlocked(1);
    EXPECT_TRUE(ScriptingSendMessage(*gameObject, "Fire", nullptr));
    EXPECT_TRUE(EntriesContaining(warning).empty());
    SetImmediateDestroyBlocked(kBlockedDuringAwake);
    EXPECT_TRUE(ScriptingSendMessage(*gameObject, "Fire", nullptr));
    SetImmediateDestroyBlocked(previous);
    EXPECT_EQ(EntriesContaining(warning).size(), 1u);
    EXPECT_EQ(CountOf("Fire"), 2u);
}

TEST_F(ScriptMessageTest, BroadcastGoesDownAndUpwardsGoesUp)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    AddBehaviour(*parent, "InvokeProbe");
    AddBehaviour(*child, "InvokeProbe");
    static_cast<Transform*>(child->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kWorldPositionStays);
    EXPECT_TRUE(ScriptingBroadcastMessage(*parent, "Fire", nullptr));
    EXPECT_EQ(CountOf("Fire"), 2u);
    EXPECT_TRUE(ScriptingSendMessageUpwards(*child, "Other", nullptr));
    EXPECT_EQ(CountOf("Other"), 2u);
    Received().clear();
    EXPECT_TRUE(ScriptingSendMessageUpwards(*parent, "Other", nullptr));
    EXPECT_EQ(CountOf("Other"), 1u);
}

TEST_F(ScriptMessageTest, QueuedNativeMessagesReachNamedObjectsInPostingOrder)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    AddBehaviour(*gameObject, "InvokeProbe");
    PostScriptMessage("Receiver", "TakesString", "hello");
    PostScriptMessage("Receiver", "Fire", "");
    PostScriptMessage("Nobody", "Fire", "");
    SendMessage(GetScriptMessageQueue());
    EXPECT_THAT(Received(), ElementsAre("string", "Fire"));
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
}
} // namespace
