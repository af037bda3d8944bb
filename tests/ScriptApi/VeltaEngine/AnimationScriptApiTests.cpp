#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Animation.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/AnimationEvent.h"
#include "ScriptApi/VeltaEngine/AnimationState.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <utility>
#include <vector>

using namespace Quenix::Literals;
using Quenix::Ref;

namespace
{
// A legacy Animation on "runner" holding the legacy clips "walk", "run" and "jump", each one
// second long, reached through its script handle.
class AnimationScriptApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterAnimationClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        runner = CreateGameObjectWithHideFlags("runner", false, 0, "Transform", "Animation", nullptr);
        runner->Activate();
        native = runner->QueryComponent<::Animation>();
        for (const char* name : {"walk", "run", "jump"})
            native->GetClips().push_back(PPtr<::AnimationClip>(&MakeClip(name)));
        animation = Ref<VeltaEngine::Animation>(static_cast<VeltaEngine::Animation*>(GetOrCreateManagedWrapper(native)));
        ASSERT_TRUE(animation);
    }

    void TearDown() override
    {
        animation = nullptr;
        DestroyGameObjectHierarchy(*runner);
        for (::AnimationClip* clip : m_Clips)
            DeleteObjectAndFree(clip);
        ScriptingBridgeTest::TearDown();
    }

    ::AnimationClip& MakeClip(const char* name)
    {
        auto* clip = static_cast<::AnimationClip*>(
            ProduceObject(::AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        clip->SetName(name);
        clip->SetLegacy(true);
        ::AnimationEvent end;
        end.time = 1.0f;
        end.functionName = "End";
        clip->AddEvent(end);
        m_Clips.push_back(clip);
        return *clip;
    }

    Ref<VeltaEngine::AnimationClip> ScriptClip(::AnimationClip& clip)
    {
        return Ref<VeltaEngine::AnimationClip>(static_cast<VeltaEngine::AnimationClip*>(GetOrCreateManagedWrapper(&clip)));
    }

    GameObject* runner = nullptr;
    ::Animation* native = nullptr;
    Ref<VeltaEngine::Animation> animation;
    std::vector<::AnimationClip*> m_Clips;
};

// The game's calls: play by name, query, the state's time, speed and length, stop.
TEST_F(AnimationScriptApiTest, ClipsPlayByNameThroughTheirStates)
{
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_TRUE(animation->Play("run"_qs));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying("run"_qs));
    EXPECT_FALSE(animation->IsPlaying("walk"_qs));

    Ref<VeltaEngine::AnimationState> run = (*animation)["run"_qs];
    ASSERT_TRUE(run);
    EXPECT_EQ(run.Get(), animation->GetState("run"_qs).Get()) << "one wrapper per state";
    EXPECT_EQ(Quenix::ToUtf8(run->get_name()), "run");
    EXPECT_EQ(run->get_clip().Get(), ScriptClip(*m_Clips[1]).Get());
    EXPECT_EQ(animation->GetClip("run"_qs).Get(), run->get_clip().Get());
    EXPECT_FLOAT_EQ(run->get_length(), 1.0f);
    run->set_time(0.25f);
    run->set_speed(-2.0f);
    EXPECT_FLOAT_EQ(run->get_time(), 0.25f);
    EXPECT_FLOAT_EQ(run->get_speed(), -2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(native->GetState("run")->GetTime()), 0.25f);

    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());
    run->set_enabled(true);
    EXPECT_TRUE(animation->IsPlaying("run"_qs));
}

TEST_F(AnimationScriptApiTest, MissingNamesAnswerWithNullFalseOrTheEnginesError)
{
    {
        ScopedLogCapture log;
        EXPECT_FALSE(animation->GetClip("fly"_qs));
        EXPECT_FALSE(animation->GetState("fly"_qs));
        EXPECT_FALSE(animation->IsPlaying("fly"_qs));
        EXPECT_EQ(log.Count(), 0u) << "a missing state is not reported";
    }
    ScopedLogCapture log;
    EXPECT_TRUE(animation->Play("fly"_qs)) << "play reports the missing state and still answers true";
    EXPECT_TRUE(log.Contains("The animation state fly could not be played because it couldn't be found!"));
    EXPECT_FALSE(animation->Play()) << "no default clip";
}

// The enumerator reads the count at every step: a state added during the walk is reached.
TEST_F(AnimationScriptApiTest, TheEnumeratorWalksEveryStateIncludingOnesAddedOnTheWay)
{
    std::vector<std::string> names;
    Ref<VeltaEngine::Animation::Enumerator> states = animation->GetEnumerator();
    while (states->MoveNext())
    {
        auto state = Quenix::Cast<VeltaEngine::AnimationState>(states->get_Current());
        names.push_back(Quenix::ToUtf8(state->get_name()));
        if (names.size() == 1)
            animation->AddClip(ScriptClip(*m_Clips[0]), "stroll"_qs);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"walk", "run", "jump", "stroll"}));
    EXPECT_EQ(RaisedBy([&] { states->get_Current(); }),
              (std::pair<std::string, std::string>{"VeltaException", "Animation State out of bounds!"}));
    states->Reset();
    ASSERT_TRUE(states->MoveNext());
    EXPECT_EQ(Quenix::ToUtf8(Quenix::Cast<VeltaEngine::AnimationState>(states->get_Current())->get_name()), "walk");

    Ref<VeltaEngine::Animation::Enumerator> orphan = Quenix::New<VeltaEngine::Animation::Enumerator>();
    EXPECT_THROW(orphan->get_Current(), Quenix::Thrown<System::NullReferenceException>);
}

// A clip added under a taken name replaces that state: the old wrapper goes dead ("GetRef") and
// the name plays the new clip.
TEST_F(AnimationScriptApiTest, AddingAClipUnderATakenNameReplacesItsState)
{
    Ref<VeltaEngine::AnimationState> old = animation->GetState("run"_qs);
    animation->AddClip(ScriptClip(*m_Clips[2]), "run"_qs);
    EXPECT_FALSE(VeltaEngine::TrackedReference::IsAlive(old.Get()));
    EXPECT_EQ(RaisedBy([&] { old->get_time(); }),
              (std::pair<std::string, std::string>{"NullReferenceException", "GetRef"}));
    Ref<VeltaEngine::AnimationState> replaced = animation->GetState("run"_qs);
    ASSERT_TRUE(VeltaEngine::TrackedReference::IsAlive(replaced.Get()));
    EXPECT_NE(replaced.Get(), old.Get());
    EXPECT_EQ(ManagedObjectNativePointer(replaced->get_clip().Get()), native->GetState("run")->GetClip());
    EXPECT_EQ(Quenix::ToUtf8(replaced->get_clip()->get_name()), "run");
    animation->Play("run"_qs);
    EXPECT_TRUE(native->GetState("run")->IsEnabled());
    EXPECT_EQ(RaisedBy([&] { animation->AddClip(nullptr, "none"_qs); }).first, "NullReferenceException");
}

// Script events reach the clip's sorted list with every parameter; a null one is refused.
TEST_F(AnimationScriptApiTest, ScriptEventsJoinTheClipBeforeEventsOfTheSameTime)
{
    Ref<VeltaEngine::AnimationEvent> step = Quenix::New<VeltaEngine::AnimationEvent>();
    step->set_time(1.0f);
    step->set_functionName("Step"_qs);
    step->set_stringParameter("left"_qs);
    step->set_objectReferenceParameter(ScriptClip(*m_Clips[1]));
    step->set_floatParameter(0.5f);
    step->set_intParameter(3);
    step->set_messageOptions(1);
    Ref<VeltaEngine::AnimationClip> walk = ScriptClip(*m_Clips[0]);
    walk->AddEvent(step);
    const std::vector<::AnimationEvent>& events = m_Clips[0]->GetEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_STREQ(events[0].functionName.c_str(), "Step");
    EXPECT_STREQ(events[0].data.c_str(), "left");
    EXPECT_EQ(events[0].objectReferenceParameter.GetInstanceID(), m_Clips[1]->GetInstanceID());
    EXPECT_EQ(events[0].floatParameter, 0.5f);
    EXPECT_EQ(events[0].intParameter, 3);
    EXPECT_EQ(events[0].messageOptions, 1);
    EXPECT_STREQ(events[1].functionName.c_str(), "End");
    EXPECT_EQ(RaisedBy([&] { walk->AddEvent(nullptr); }).first, "ArgumentNullException");
    EXPECT_FLOAT_EQ(walk->get_length(), 1.0f);
}

TEST_F(AnimationScriptApiTest, AnEventsAccessorsSayWhichSourceFilledThem)
{
    Ref<VeltaEngine::AnimationEvent> fresh = Quenix::New<VeltaEngine::AnimationEvent>();
    EXPECT_FALSE(fresh->get_functionName().IsNull());
    EXPECT_TRUE(fresh->get_functionName() == fresh->get_data());
    EXPECT_FALSE(fresh->get_isFiredByLegacy());

    fresh->m_Source = VeltaEngine::AnimationEvent::kAnimator;
    EXPECT_TRUE(fresh->get_isFiredByAnimator());
    {
        ScopedLogCapture log;
        EXPECT_FALSE(fresh->get_animationState());
        EXPECT_EQ(log.CountOfType(kLogTypeError), 1u);
        fresh->get_animatorStateInfo();
        EXPECT_EQ(log.CountOfType(kLogTypeError), 1u) << "an animator's event has its records";
    }
    fresh->m_Source = VeltaEngine::AnimationEvent::kLegacy;
    {
        ScopedLogCapture log;
        fresh->get_animatorClipInfo();
        EXPECT_EQ(log.CountOfType(kLogTypeError), 1u);
    }

    Ref<VeltaEngine::AnimationEvent> same = Quenix::New<VeltaEngine::AnimationEvent>();
    EXPECT_EQ(fresh->GetHashCode(), same->GetHashCode());
    same->set_time(2.0f);
    EXPECT_NE(fresh->GetHashCode(), same->GetHashCode());
    same->set_functionName(nullptr);
    EXPECT_THROW(same->GetHashCode(), Quenix::Thrown<System::NullReferenceException>);
    EXPECT_EQ(RaisedBy([] { VeltaEngine::AnimationEvent::MarshalToNative(); }).first, "MarshalDirectiveException");
}

// A destroyed component's members raise the empty NullReferenceException; its states go dead.
TEST_F(AnimationScriptApiTest, ADestroyedAnimationRaisesAndItsStatesGoDead)
{
    Ref<VeltaEngine::AnimationState> walk = animation->GetStateAtIndex(0);
    DestroyObjectChecked(native, true);
    const std::pair<std::string, std::string> destroyed{"NullReferenceException", ""};
    EXPECT_EQ(RaisedBy([&] { animation->Play("walk"_qs); }), destroyed);
    EXPECT_EQ(RaisedBy([&] { animation->GetStateCount(); }), destroyed);
    EXPECT_EQ(RaisedBy([&] { walk->get_speed(); }),
              (std::pair<std::string, std::string>{"NullReferenceException", "GetRef"}));
}
} // namespace
