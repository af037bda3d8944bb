// Clip events reaching script methods through the legacy Animation component.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/AnimationEvent.h"
#include "ScriptApi/VeltaEngine/AnimationState.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <algorithm>

namespace Game
{
// Receives the events of the animation tests.
class AnimationEventProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(AnimationEventProbe, VeltaEngine::QuenixBehaviour);

public:
    void Step() { ReceivedByScripts().push_back("Step"); }
    void TakesFloat(float value)
    {
        ReceivedByScripts().push_back(value == 3.0f ? "float:3" : "float:other");
    }
    void TakesTwo(std::int32_t, std::int32_t) { ReceivedByScripts().push_back("two"); }
    // Records what a script event made from the clip's event carries.
    void TakesEvent(Quenix::Ref<VeltaEngine::AnimationEvent> event)
    {
        if (!event)
        {
            ReceivedByScripts().push_back("event:null");
            return;
        }
        Quenix::Ref<VeltaEngine::AnimationState> state = event->get_animationState();
        ReceivedByScripts().push_back(
            "event:" + Quenix::ToUtf8(event->get_functionName()) + ":" + Quenix::ToUtf8(event->get_stringParameter()) +
            ":" + std::to_string(event->get_floatParameter()) + ":" + std::to_string(event->get_intParameter()) +
            (event->get_isFiredByLegacy() ? ":legacy" : ":other") + ":" +
            (state ? Quenix::ToUtf8(state->get_name()) : std::string("no state")));
    }
    void Vanish()
    {
        ReceivedByScripts().push_back("Vanish");
        DestroyImmediate(get_gameObject());
    }
};

const Quenix::ClassInfo& AnimationEventProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&AnimationEventProbe::Step>("Step"),
        DescribeMethod<&AnimationEventProbe::TakesFloat>("TakesFloat"),
        DescribeMethod<&AnimationEventProbe::TakesTwo>("TakesTwo"),
        DescribeMethod<&AnimationEventProbe::TakesEvent>("TakesEvent"),
        DescribeMethod<&AnimationEventProbe::Vanish>("Vanish"),
    };
    static const ClassInfo info =
        DescribeClass<AnimationEventProbe>("", "AnimationEventProbe", methods);
    return info;
}
} // namespace Game

namespace
{
class AnimationEventTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& image = Quenix::RegisterImage("BehaviourTests.dll");
        if (image.FindClass("", "AnimationEventProbe") == nullptr)
            image.AddClass(Game::AnimationEventProbe::StaticClass());
        BehaviourTest::SetUp();
    }
    void TearDown() override
    {
        BehaviourTest::TearDown();
    }

    // An animated object with one probe (two when asked) and a looping one-second clip with
    // one event at 0.5 s calling `function`.
    Animation& Animated(const char* function, int probes = 1)
    {
        GameObject& gameObject = *MakeGameObject("Animated");
        for (int i = 0; i < probes; ++i)
            AddBehaviour(gameObject, "AnimationEventProbe");
        auto* animation =
            static_cast<Animation*>(ProduceComponent(Animation::s_TypeRecord, nullptr));
        gameObject.AddComponentPair(*animation);
        animation->ActivateAfterLoad(0);
        auto* clip = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Clip = clip;
        clip->SetName("loop");
        clip->SetLegacy(true);
        clip->SetWrapMode(kWrapModeRepeat);
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = function;
        event.floatParameter = 3;
        event.intParameter = 7;
        event.data = "hit";
        clip->AddEvent(event);
        Vector3Curve position;
        const KeyframeVec3 keys[] = {{0, {}, {}, {}}, {1, {1, 0, 0}, {}, {}}};
        position.curve.AssignKeys(keys, keys + 2);
        clip->GetPositionCurves().push_back(std::move(position));
        clip->ClipWasModified();
        animation->GetClips().push_back(PPtr<AnimationClip>(clip));
        animation->Play("loop", kPlayModeSameLayer);
        return *animation;
    }
    static std::size_t Count(const char* what)
    {
        return std::size_t(std::count(Received().begin(), Received().end(), what));
    }

    AnimationClip* m_Clip = nullptr;
};
} // namespace

// Stepping a looping clip of length 1 fires its event at 0.5 s once per loop, also in a step
// that crosses the end of the loop.
TEST_F(AnimationEventTest, EventReachesItsReceiverOncePerLoop)
{
    Animation& animation = Animated("Step");
    for (int frame = 1; frame <= 30; ++frame)
        animation.UpdateAnimation(frame * 0.1 + 0.001);
    EXPECT_EQ(Count("Step"), 3u);
    animation.UpdateAnimation(3.45);
    animation.UpdateAnimation(4.2);
    EXPECT_EQ(Count("Step"), 4u);
    DeleteObjectAndFree(m_Clip);
}

// Every script component with the method receives the event, the float parameter reaches a
// float method, and methods of two parameters are refused with the message.
TEST_F(AnimationEventTest, ParametersAndReceiversFollowTheMethods)
{
    Animation& twice = Animated("TakesFloat", 2);
    twice.UpdateAnimation(0.6);
    EXPECT_EQ(Count("float:3"), 2u);
    DeleteObjectAndFree(m_Clip);

    Animation& refused = Animated("TakesTwo");
    refused.UpdateAnimation(0.6);
    EXPECT_EQ(Count("two"), 0u);
    EXPECT_EQ(EntriesContaining("Failed to call AnimationEvent TakesTwo of class "
                                "AnimationEventProbe.\nThe function must have either 0 or 1 "
                                "parameters and the parameter can only be: string, float, int, "
                                "enum, Object and AnimationEvent.")
                  .size(),
              1u);
    DeleteObjectAndFree(m_Clip);
}

// A method taking the script AnimationEvent gets a new event filled from the clip's: its
// name, parameters, its legacy source and the state that fired it.
TEST_F(AnimationEventTest, AnEventParameterGetsTheEventAndItsState)
{
    Animation& animation = Animated("TakesEvent");
    animation.UpdateAnimation(0.6);
    EXPECT_EQ(Count("event:TakesEvent:hit:3.000000:7:legacy:loop"), 1u) << testing::PrintToString(Received());
    DeleteObjectAndFree(m_Clip);
}

// A receiver that destroys its own object during the call is refused: the object lives on.
TEST_F(AnimationEventTest, DestroyingDuringTheCallIsBlocked)
{
    Animation& animation = Animated("Vanish");
    const std::int32_t id = animation.GetGameObject()->GetInstanceID();
    animation.UpdateAnimation(0.6);
    EXPECT_EQ(Count("Vanish"), 1u);
    EXPECT_FALSE(EntriesContaining("immediately is not permitted").empty());
    EXPECT_NE(InstanceIdToObjectOfType(id, GameObject::s_TypeRecord), nullptr);
    DeleteObjectAndFree(m_Clip);
}
