#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "ScriptApi/VeltaEngine/Coroutine.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/VeltaException.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <string>

namespace
{
using namespace Quenix::Literals;

class BehaviourInternalCallTest : public BehaviourTest
{
protected:
    VeltaEngine::QuenixBehaviour* ScriptSide(QuenixBehaviour& behaviour)
    {
        return static_cast<VeltaEngine::QuenixBehaviour*>(behaviour.GetInstance());
    }
    template <class Exception, class Call>
    static std::string MessageRaised(Call call)
    {
        try
        {
            call();
        }
        catch (const Quenix::Thrown<Exception>& thrown)
        {
            return ScriptingStringTobasic_string(thrown.Object()->get_Message().Get()).c_str();
        }
        return "<nothing raised>";
    }
};

TEST_F(BehaviourInternalCallTest, IsActiveAndEnabledFollowsTheManagersAndTheFlagsReachTheNativeSide)
{
    GameObject* gameObject = MakeGameObject("Probe");
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "CoroutineProbe");
    VeltaEngine::QuenixBehaviour* script = ScriptSide(*behaviour);
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    script->set_enabled(false);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
    script->set_enabled(true);
    gameObject->SetActive(false);
    EXPECT_TRUE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
    script->set_useGUILayout(false);
    EXPECT_FALSE(script->get_useGUILayout());
}

TEST_F(BehaviourInternalCallTest, RefusedArgumentsRaiseWithTheEngineTexts)
{
    GameObject* gameObject = MakeGameObject("Probe");
    VeltaEngine::QuenixBehaviour* script = ScriptSide(*AddBehaviour(*gameObject, "CoroutineProbe"));
    EXPECT_EQ(MessageRaised<System::NullReferenceException>([&] { script->StartCoroutine(Quenix::String()); }),
              "(null)");
    EXPECT_EQ(MessageRaised<System::NullReferenceException>(
                  [&] { script->StartCoroutine(static_cast<Quenix::Object*>(nullptr)); }),
              "(null)");
    EXPECT_EQ(MessageRaised<System::NullReferenceException>(
                  [&] { script->StopCoroutine(Quenix::Ref<VeltaEngine::Coroutine>()); }),
              "(null)");
    EXPECT_EQ(MessageRaised<VeltaEngine::VeltaException>([&] { script->InvokeRepeating("Plain"_qs, 0.0f, 0.000001f); }),
              "Invoke repeat rate has to be larger than 0.00001F)");
    EXPECT_FALSE(script->IsInvoking());
}

TEST_F(BehaviourInternalCallTest, AHandleStopsItsCoroutineAndReleasingItFreesTheEndedRecord)
{
    GameObject* gameObject = MakeGameObject("Probe");
    VeltaEngine::QuenixBehaviour* script = ScriptSide(*AddBehaviour(*gameObject, "CoroutineProbe"));
    Quenix::Ref<VeltaEngine::Coroutine> handle = script->StartCoroutine("Forever"_qs);
    ASSERT_NE(handle.Get(), nullptr);
    script->StopCoroutine(handle);
    RunFrame();
    RunFrame();
    std::size_t forever = 0;
    for (const std::string& what : Received())
        forever += what == "forever" ? 1 : 0;
    EXPECT_EQ(forever, 1u);
    handle = nullptr; // the finalizer releases the ended record (the sanitizers check the rest)
}
} // namespace
