#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/AnimatorInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/AnimatorControllerParameter.h"
#include "ScriptApi/VeltaEngine/AnimatorOverrideController.h"
#include "ScriptApi/VeltaEngine/AnimatorTransitionInfo.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationClipPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationOffsetPlayable.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimatorControllerPlayable.h"
#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Quenix::Literals;

namespace
{
// An animator on "hero" whose controller has the states Idle and Run and a float "Speed".
class AnimatorApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterAnimationClasses(); }

    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        clip = Make<AnimationClip>();
        clip->SetName("walk");
        Vector3Curve record;
        const KeyframeVec3 keys[] = {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 1)},
                                     {1, Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)}};
        record.curve.AssignKeys(keys, keys + 2);
        record.path = "hips";
        clip->GetPositionCurves().push_back(record);
        ASSERT_TRUE(CompileGenericClip(*clip, true));
        controller = Make<AnimatorController>();
        AnimatorControllerDescription description;
        AnimatorParameterDescription speed;
        speed.name = "Speed";
        description.parameters = {speed};
        AnimatorLayerDescription layer;
        AnimatorStateDescription idle, run;
        idle.name = "Idle";
        idle.clip = 0;
        run.name = "Run";
        run.clip = 0;
        layer.states = {idle, run};
        description.layers = {layer};
        description.clips = {clip->GetInstanceID()};
        ASSERT_TRUE(BuildAnimatorController(*controller, description));
        hero = CreateGameObjectWithHideFlags("hero", false, 0, "Transform", "Animator", nullptr);
        hero->Activate();
        GameObject* hips = CreateGameObjectWithHideFlags("hips", false, 0, "Transform", nullptr, nullptr);
        hips->Activate();
        static_cast<Transform*>(hips->QueryTransform())
            ->SetParent(static_cast<Transform*>(hero->QueryTransform()), Transform::kLocalValuesStay);
        animator = hero->QueryComponent<Animator>();
        self = GetOrCreateManagedWrapper(animator);
    }

    void TearDown() override
    {
        m_Wrappers.clear();
        DestroyGameObjectHierarchy(*hero);
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectAndFree(*it);
        ScriptingBridgeTest::TearDown();
    }

    template <class T>
    T* Make()
    {
        auto* object = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    ScriptingObject* Wrapped(Object* native)
    {
        ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
        BindManagedWrapper(script.Get(), native);
        m_Wrappers.push_back(script);
        return script.Get();
    }
    ScriptingObject* String(const std::string& text)
    {
        ScriptingObjectPtr string = ScriptingStringNewLength(text.data(), static_cast<std::int32_t>(text.size()));
        m_Wrappers.push_back(string);
        return string.Get();
    }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    ScriptingObject* self = nullptr;
    std::vector<ScriptingObjectPtr> m_Wrappers;
    std::vector<Object*> m_Objects;
};

TEST_F(AnimatorApiTest, NameHashesAreTheCrc32OfTheBytesBeforeAnyNul)
{
    EXPECT_EQ(Animator_StringToHash(nullptr), 0);
    EXPECT_EQ(Animator_StringToHash(String("")), 0);
    EXPECT_EQ(Animator_StringToHash(String("abc")), static_cast<std::int32_t>(0x352441C2u));
    EXPECT_EQ(Animator_StringToHash(String(std::string("Speed\0tail", 10))), Animator_StringToHash(String("Speed")));
    // Hashes are remembered per string object: fresh strings of the same text, another name of
    // the same length, and a long name all give their own hashes.
    EXPECT_EQ(Animator_StringToHash(String("abc")), static_cast<std::int32_t>(0x352441C2u));
    EXPECT_EQ(Animator_StringToHash(String("abc")), static_cast<std::int32_t>(0x352441C2u));
    EXPECT_EQ(Animator_StringToHash(String("abd")), static_cast<std::int32_t>(AnimatorNameHash("abd")));
    const std::string longName(40, 'x');
    EXPECT_EQ(Animator_StringToHash(String(longName)), static_cast<std::int32_t>(AnimatorNameHash(longName)));
    EXPECT_EQ(Animator_StringToHash(String(longName)), static_cast<std::int32_t>(AnimatorNameHash(longName)));
    // More names than are remembered, kept and asked in turn three times over, each keep their
    // own hash.
    std::vector<ScriptingObjectPtr> names;
    for (int i = 0; i < 11; ++i)
        names.push_back(ScriptingStringNew(("Param" + std::to_string(i)).c_str()));
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(Animator_StringToHash(names[i].Get()),
                      static_cast<std::int32_t>(AnimatorNameHash("Param" + std::to_string(i))))
                << "round " << round << ", name " << i;
}

// Without a controller the calls do nothing and give zeros; a null or destroyed self raises.
TEST_F(AnimatorApiTest, WithoutAControllerOrSelf)
{
    EXPECT_FALSE(Animator_get_hasBoundPlayables(self));
    const ScriptAnimatorStateInfo none = Animator_GetCurrentAnimatorStateInfo(self, 0);
    EXPECT_EQ(none.nameHash, 0);
    Animator_Play(self, AnimatorNameHash("Run"), 0, 0.0f);

    const std::vector<std::function<void(ScriptingObject*)>> calls = {
        [](ScriptingObject* s) { Animator_get_hasBoundPlayables(s); },
        [](ScriptingObject* s) { Animator_Rebind(s); },
        [](ScriptingObject* s) { Animator_GetNextAnimatorStateInfo(s, 0); },
        [](ScriptingObject* s) { Animator_Update(s, 0.1f); },
    };
    AnimationClip* gone = Make<AnimationClip>();
    ScriptingObject* wrongOrGone = Wrapped(gone);
    for (ScriptingObject* bad : {static_cast<ScriptingObject*>(nullptr), wrongOrGone})
        for (const auto& call : calls)
            EXPECT_THROW(call(bad), Quenix::Thrown<System::NullReferenceException>);
}

// With a controller: parameters by name refuse silently, states come back after an update, a
// bad layer warns and gives zeros, null unbinds, and an override without a base is refused.
TEST_F(AnimatorApiTest, ParametersStatesAndControllers)
{
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(Animator_get_hasBoundPlayables(self));
    {
        ScopedLogCapture log;
        Animator_SetFloatString(self, String("Speed"), 0.5f);
        EXPECT_EQ(Animator_GetFloatString(self, String("Speed")), 0.5f);
        Animator_SetFloatString(self, String("Missing"), 1.0f);
        EXPECT_EQ(Animator_GetFloatString(self, String("Missing")), 0.0f);
        Animator_SetIntegerString(self, String("Speed"), 3);
        EXPECT_EQ(Animator_GetIntegerString(self, String("Speed")), 0) << "a float is no integer";
        EXPECT_EQ(Animator_GetFloatString(self, String("Speed")), 0.5f);
        EXPECT_TRUE(log.Entries().empty());
    }

    Animator_Play(self, AnimatorNameHash("Run"), 0, 0.25f);
    Animator_Update(self, 0.0f);
    const ScriptAnimatorStateInfo run = Animator_GetCurrentAnimatorStateInfo(self, 0);
    EXPECT_EQ(run.nameHash, static_cast<std::int32_t>(AnimatorNameHash("Run")));
    EXPECT_NEAR(run.normalizedTime, 0.25f, 1e-5f);
    EXPECT_EQ(run.loop, 1);
    {
        ScopedLogCapture log;
        const ScriptAnimatorStateInfo bad = Animator_GetCurrentAnimatorStateInfo(self, -1);
        EXPECT_EQ(bad.nameHash, 0);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message.find("Invalid Layer Index '-1'"), 0u);
    }

    AnimatorOverrideController* orphan = Make<AnimatorOverrideController>();
    orphan->SetName("orphan");
    {
        ScopedLogCapture log;
        animator->SetRuntimeAnimatorController(orphan);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("The controller orphan is an AnimatorOverrideController with no "
                                                "AnimatorController to override."),
                  std::string::npos);
    }
    EXPECT_EQ(animator->GetRuntimeAnimatorController(), controller);
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(Animator_get_hasBoundPlayables(self));
}

TEST_F(AnimatorApiTest, AScriptControllerListsItsClipsAsClipHandles)
{
    Quenix::Ref<VeltaEngine::RuntimeAnimatorController> script(
        static_cast<VeltaEngine::RuntimeAnimatorController*>(GetOrCreateManagedWrapper(controller)));
    ASSERT_TRUE(script);
    Quenix::Array<Quenix::Ref<VeltaEngine::AnimationClip>> clips = script->get_animationClips();
    ASSERT_EQ(clips.Length(), 1);
    EXPECT_EQ(ManagedObjectNativePointer(clips[0].Get()), clip);

    EXPECT_EQ(RaisedBy([] { Quenix::New<VeltaEngine::RuntimeAnimatorController>()->get_animationClips(); }).first,
              "NullReferenceException");
}

template <class T>
Quenix::Ref<T> ScriptHandleOf(Object* native)
{
    return Quenix::Ref<T>(static_cast<T*>(GetOrCreateManagedWrapper(native)));
}

// The script Animator: parameters by name (unknown names ignored), Play by a state name with the
// engine's default layer and time, and the state infos' name tests.
TEST_F(AnimatorApiTest, TheScriptAnimatorDrivesParametersAndStatesByName)
{
    animator->SetRuntimeAnimatorController(controller);
    Quenix::Ref<VeltaEngine::Animator> script = ScriptHandleOf<VeltaEngine::Animator>(animator);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_runtimeAnimatorController().Get(), GetOrCreateManagedWrapper(controller));
    ScopedLogCapture log;
    script->SetFloat("Speed"_qs, 0.75f);
    script->SetFloat("Missing"_qs, 1.0f);
    EXPECT_EQ(script->GetFloat("Speed"_qs), 0.75f);
    EXPECT_EQ(script->GetFloat("Missing"_qs), 0.0f);

    script->Play("Run"_qs);
    script->Update(0.0f);
    const VeltaEngine::AnimatorStateInfo run = script->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(run.IsName("Run"_qs));
    EXPECT_FALSE(run.IsName("Idle"_qs));
    EXPECT_TRUE(run.get_loop());
    EXPECT_EQ(run.get_nameHash(), VeltaEngine::Animator::StringToHash("Run"_qs));
    Quenix::Array<VeltaEngine::AnimatorClipInfo> clips = script->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.Length(), 1);
    EXPECT_EQ(ManagedObjectNativePointer(clips[0].get_clip().Get()), clip);
    EXPECT_FALSE(VeltaEngine::AnimatorClipInfo().get_clip());
    EXPECT_TRUE(log.Entries().empty());

    // A layer that does not exist reports zeros: only a name hashing to 0 matches.
    {
        ScopedLogCapture badLayer;
        const VeltaEngine::AnimatorStateInfo none = script->GetNextAnimatorStateInfo(5);
        EXPECT_TRUE(none.IsName(""_qs));
        EXPECT_TRUE(none.IsName(nullptr));
        EXPECT_FALSE(none.IsName("Run"_qs));
        EXPECT_TRUE(none.IsTag(""_qs));
    }
    script->set_runtimeAnimatorController(nullptr);
    EXPECT_FALSE(script->get_hasBoundPlayables());
}

TEST_F(AnimatorApiTest, ATransitionInfoMatchesItsIdThenItsFullPath)
{
    VeltaEngine::AnimatorTransitionInfo info;
    info.m_Name = VeltaEngine::Animator::StringToHash("Idle -> Run"_qs);
    info.m_FullPath = VeltaEngine::Animator::StringToHash("Base.Idle -> Base.Run"_qs);
    info.m_UserName = VeltaEngine::Animator::StringToHash("sprint"_qs);
    info.m_TransitionType = VeltaEngine::AnimatorTransitionInfo::kExit;
    EXPECT_TRUE(info.IsName("Idle -> Run"_qs));
    EXPECT_TRUE(info.IsName("Base.Idle -> Base.Run"_qs));
    EXPECT_FALSE(info.IsName("sprint"_qs));
    EXPECT_TRUE(info.IsUserName("sprint"_qs));
    EXPECT_TRUE(info.get_exit());
    EXPECT_FALSE(info.get_entry());
}

// A script override controller makes its engine object; clips are replaced by source name.
TEST_F(AnimatorApiTest, AScriptOverrideControllerReplacesClipsByName)
{
    Quenix::Ref<VeltaEngine::AnimatorOverrideController> overrides =
        Quenix::New<VeltaEngine::AnimatorOverrideController>();
    auto* native = static_cast<AnimatorOverrideController*>(ManagedObjectNativePointer(overrides.Get()));
    ASSERT_NE(native, nullptr);
    overrides->set_runtimeAnimatorController(ScriptHandleOf<VeltaEngine::RuntimeAnimatorController>(controller));
    AnimationClip* sprint = Make<AnimationClip>();
    sprint->SetName("sprint");
    EXPECT_EQ(ManagedObjectNativePointer((*overrides)["walk"_qs].Get()), clip);
    overrides->SetClipByName("walk"_qs, ScriptHandleOf<VeltaEngine::AnimationClip>(sprint));
    EXPECT_EQ(ManagedObjectNativePointer((*overrides)["walk"_qs].Get()), sprint);
    m_Objects.push_back(native);
}

class DerivedParameter : public VeltaEngine::AnimatorControllerParameter
{
    QUENIX_CLASS(DerivedParameter, VeltaEngine::AnimatorControllerParameter);
};

const Quenix::ClassInfo& DerivedParameter::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<DerivedParameter>("", "DerivedParameter");
    return info;
}

TEST(AnimatorControllerParameterTest, EqualityTakesExactlyTheClassNameKindAndDefaults)
{
    auto make = [](auto created, float defaultFloat) {
        created->m_Name = "Speed"_qs;
        created->m_Type = 1;
        created->m_DefaultFloat = defaultFloat;
        created->m_DefaultInt = 2;
        created->m_DefaultBool = true;
        return created;
    };
    auto a = make(Quenix::New<VeltaEngine::AnimatorControllerParameter>(), 0.5f);
    auto b = make(Quenix::New<VeltaEngine::AnimatorControllerParameter>(), 0.5f);
    auto derived = make(Quenix::New<DerivedParameter>(), 0.5f);
    auto notANumber = make(Quenix::New<VeltaEngine::AnimatorControllerParameter>(), std::nanf(""));
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(derived.Get())) << "a subclass is never equal";
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_FALSE(notANumber->Equals(notANumber.Get())) << "NaN defaults never compare equal";
    b->m_DefaultBool = false;
    EXPECT_FALSE(a->Equals(b.Get()));
    b->m_Name = nullptr;
    EXPECT_THROW(b->GetHashCode(), Quenix::Thrown<System::NullReferenceException>);
}

// The controller playable reached through its handle: parameters by name and id, the hash of
// a state, and the refusals the script side makes itself.
TEST_F(AnimatorApiTest, TheScriptControllerPlayableReachesTheAnimatorsPlayableThroughItsHandle)
{
    using VeltaEngine::Experimental::Director::AnimatorControllerPlayable;
    using VeltaEngine::Experimental::Director::PlayableHandle;
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    Quenix::Ref<AnimatorControllerPlayable> playable = Quenix::New<AnimatorControllerPlayable>();
    const ::PlayableHandle native = animator->GetControllerPlayable()->GetHandle();
    std::memcpy(&playable->handle.m_Handle, &native.record, sizeof native.record);
    playable->handle.m_Version = static_cast<std::int32_t>(native.version);
    ASSERT_TRUE(playable->handle.IsValid());

    playable->SetFloat("Speed"_qs, 2.0f);
    EXPECT_EQ(playable->GetFloat(AnimatorControllerPlayable::StringToHash("Speed"_qs)), 2.0f);
    EXPECT_EQ(playable->get_layerCount(), 1);
    EXPECT_TRUE(playable->HasState(0, AnimatorControllerPlayable::StringToHash("Run"_qs)));
    playable->Play("Run"_qs);
    animator->Update(0.0f);
    EXPECT_TRUE(playable->GetCurrentAnimatorStateInfo(0).IsName("Run"_qs));
    EXPECT_EQ(playable->get_animatorController().Get(), GetOrCreateManagedWrapper(controller));

    EXPECT_EQ(RaisedBy([&] { playable->GetCurrentAnimatorClipInfo(0, nullptr); }).first, "ArgumentNullException");
    Quenix::List<VeltaEngine::AnimatorClipInfo> clips = Quenix::List<VeltaEngine::AnimatorClipInfo>::New();
    playable->GetCurrentAnimatorClipInfo(0, clips);
    ASSERT_EQ(clips.get_Count(), 1);
    EXPECT_EQ(clips[0].m_ClipInstanceID, clip->GetInstanceID());
    EXPECT_EQ(playable->GetCurrentAnimatorClipInfoCount(0), 1);

    ASSERT_EQ(playable->get_parameterCount(), 1);
    Quenix::Ref<VeltaEngine::AnimatorControllerParameter> speed = playable->GetParameter(0);
    EXPECT_EQ(Quenix::ToUtf8(speed->get_name()), "Speed");
    EXPECT_EQ(speed->get_type(), 1);
    EXPECT_NE(speed.Get(), playable->GetParameter(0).Get()) << "a fresh array on every call";
    EXPECT_TRUE(speed->Equals(playable->GetParameter(0).Get()));
    EXPECT_EQ(RaisedBy([&] { playable->GetParameter(1); }).first, "IndexOutOfRangeException");
    PlayableHandle older = playable->handle;
    older.m_Version -= 1;
    EXPECT_FALSE(older == playable->handle) << "the same node at another version is another handle";
    EXPECT_FALSE(older.IsValid());
    EXPECT_TRUE(playable->handle.Equals(Quenix::Box(playable->handle).Get()));
    EXPECT_FALSE(playable->handle.Equals(Quenix::Box(older).Get()));
    EXPECT_FALSE(playable->handle.Equals(nullptr));
    EXPECT_FALSE(playable->handle.Equals(Quenix::Box(7).Get()));
}

// Every playable call but IsValid, the parameter calls, their curve query and the layer count
// checks the handle first: a default handle asks for a Create method, a handle whose node has
// moved on to another version was deleted, a handle without a node is null. A live handle of
// another kind is refused quietly: the offset calls, which no node kind answers, read the zero
// position and the identity rotation of the animator's controller playable.
TEST_F(AnimatorApiTest, PlayableCallsCheckTheirHandleFirst)
{
    using VeltaEngine::Experimental::Director::AnimationClipPlayable;
    using VeltaEngine::Experimental::Director::AnimationOffsetPlayable;
    using VeltaEngine::Experimental::Director::AnimatorControllerPlayable;
    using ScriptHandle = VeltaEngine::Experimental::Director::PlayableHandle;
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    const ::PlayableHandle native = animator->GetControllerPlayable()->GetHandle();
    ScriptHandle live;
    std::memcpy(&live.m_Handle, &native.record, sizeof native.record);
    live.m_Version = static_cast<std::int32_t>(native.version);
    ASSERT_TRUE(live.IsValid());

    ScriptHandle stale = live;
    stale.m_Version += 1;
    ScriptHandle nodeless;
    nodeless.m_Version = live.m_Version;
    struct Case
    {
        const char* what;
        ScriptHandle handle;
        const char* exception;
        const char* text;
    };
    const Case cases[] = {
        {"default", ScriptHandle{}, "ArgumentException",
         "The playable passed as an argument is invalid. To create a valid playable, please use the "
         "appropriate Create method"},
        {"moved on", stale, "InvalidOperationException",
         "The playable passed as an argument is invalid. It may have been deleted."},
        {"no node", nodeless, "ArgumentNullException", "Call IsValid() on playables"},
    };
    for (const Case& c : cases)
    {
        ScriptHandle h = c.handle;
        const std::vector<std::function<void()>> checked = {
            [&] { AnimatorControllerPlayable::GetLayerNameInternal(h, 0); },
            [&] { AnimatorControllerPlayable::PlayInternal(h, 1, 0, 0.0f); },
            [&] { AnimatorControllerPlayable::GetParameterCountInternal(h); },
            [&] { AnimationClipPlayable::GetSpeed(h); },
            [&] { AnimationOffsetPlayable::GetPosition(h); },
            [&] { AnimationOffsetPlayable::SetRotation(h, VeltaEngine::Quaternion{}); },
        };
        for (std::size_t i = 0; i < checked.size(); ++i)
        {
            const auto raised = RaisedBy(checked[i]);
            EXPECT_EQ(raised.first, c.exception) << c.what << ", call " << i;
            EXPECT_NE(raised.second.find(c.text), std::string::npos) << c.what << ": " << raised.second;
        }
        EXPECT_FALSE(h.IsValid()) << c.what;
        EXPECT_EQ(RaisedBy([&] { AnimatorControllerPlayable::GetFloatString(h, "Speed"_qs); }).first, "")
            << c.what << ": parameter calls check nothing";
        EXPECT_EQ(AnimatorControllerPlayable::GetLayerCountInternal(h), 0) << c.what;
    }

    EXPECT_EQ(AnimationClipPlayable::GetSpeed(live), -1.0f) << "not a clip playable";
    AnimationOffsetPlayable::SetPosition(live, VeltaEngine::Vector3{1, 2, 3});
    const VeltaEngine::Vector3 position = AnimationOffsetPlayable::GetPosition(live);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(AnimationOffsetPlayable::GetRotation(live).w, 1.0f);
}
} // namespace
