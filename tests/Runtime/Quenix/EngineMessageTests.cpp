#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;

EngineMessageId s_TestNeedsEnabled("OnTestNeedsEnabled", kMessageScriptsMayReceive | kMessageCarriedForSenders,
                                   nullptr);
EngineMessageId s_TestAnyState("OnTestAnyState", kMessageScriptsMayReceive, nullptr);
EngineMessageId s_TestWithInt("OnTestWithInt", kMessageScriptsMayReceive, &MessageParameterTypes::Int);
EngineMessageId s_TestNoParameter("OnTestNoParameter", kMessageScriptsMayReceive, nullptr);
EngineMessageId s_TestCoroutine("OnTestCoroutine", kMessageScriptsMayReceive, nullptr);

class EngineMessageTest : public BehaviourTest
{
protected:
    void Send(GameObject& gameObject, const EngineMessageId& message, std::int32_t value = 0)
    {
        MessageData data;
        if (message.GetParameterType() != nullptr)
            data.SetData(value, message.GetParameterType());
        gameObject.SendMessageToComponents(message, data);
    }
};

TEST_F(EngineMessageTest, MessagesReachTheirMethodsWithTheirArgument)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    AddBehaviour(*gameObject, "MessageProbe");
    Send(*gameObject, s_TestWithInt, 7);
    Send(*gameObject, s_TestNeedsEnabled);
    EXPECT_THAT(Received(), ElementsAre("int:7", "needs-enabled"));
}

TEST_F(EngineMessageTest, ADisabledBehaviourGetsOnlyMessagesThatDoNotNeedItEnabled)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "MessageProbe");
    behaviour->SetEnabled(false);
    Send(*gameObject, s_TestNeedsEnabled);
    Send(*gameObject, s_TestAnyState);
    EXPECT_THAT(Received(), ElementsAre("any-state"));
}

TEST_F(EngineMessageTest, AMessageMethodWithAParameterItMayNotHaveIsRefusedOnce)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    AddBehaviour(*gameObject, "MessageProbe");
    AddBehaviour(*gameObject, "MessageProbe");
    Send(*gameObject, s_TestNoParameter);
    EXPECT_TRUE(Received().empty());
    const auto refusals = EntriesContaining(
        "Script error: OnTestNoParameter\nThe message may not have any parameters.\nThe message will be ignored.");
    EXPECT_EQ(refusals.size(), 1u); // the class's cache is built once
}

TEST_F(EngineMessageTest, AMessageMethodThatReturnsAnEnumeratorRunsAsACoroutine)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    AddBehaviour(*gameObject, "MessageProbe");
    Send(*gameObject, s_TestCoroutine);
    EXPECT_THAT(Received(), ElementsAre("coroutine:first"));
    RunFrame();
    RunFrame();
    EXPECT_THAT(Received(), ElementsAre("coroutine:first", "coroutine:second"));
}
} // namespace
