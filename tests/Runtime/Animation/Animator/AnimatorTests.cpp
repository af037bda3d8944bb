#include "AnimatorControllerFixture.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace kinetra;

constexpr float kFrame = 0.0625f; // exact in binary, so the state times add up exactly

// A character "hero" with a bone "hips" and a controller: Idle, Walk and Run play clips that
// move the hips along known lines; Idle goes to Run over a fixed 0.25 s when Speed > 0.5, and
// a trigger "Wave" goes from Idle to Wave at once. The director runs the frames.
class AnimatorTest : public AnimatorControllerTest, public Animator::MessageListener
{
protected:
    void SetUp() override
    {
        AnimatorControllerTest::SetUp();
        idle = &LineClip("idle", {0, 0, 0}, {0, 1, 0});
        walk = &LineClip("walk", {0, 0, 0}, {0, 0, 2});
        run = &LineClip("run", {1, 0, 0}, {1, 0, 8});
        sprint = &LineClip("sprint", {5, 0, 0}, {5, 0, 16});
        controller = &MakeController("hero", Description());
        hero = CreateGameObjectWithHideFlags("hero", false, 0, "Transform", "Animator", nullptr);
        hero->Activate();
        m_Objects.push_back(hero);
        hips = &MakeChild(*hero, "hips");
        TransformOf(*hips).SetLocalPosition(Vector3f(7, 7, 7));
        animator = hero->QueryComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        animator->SetMessageListener(this);
    }

    void TearDown() override
    {
        Animator::SetBehaviourCall(nullptr);
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        AnimatorControllerTest::TearDown();
    }

    AnimationClip& LineClip(const char* name, const Vector3f& from, const Vector3f& to)
    {
        AnimationClip& clip = MakeClip(name, false);
        AddPosition(clip, "hips", from, to, 1.0f);
        EXPECT_TRUE(CompileGenericClip(clip, true));
        return clip;
    }

    AnimatorControllerDescription Description()
    {
        AnimatorControllerDescription description;
        description.parameters = {Float("Speed"), OfType("Wave", kTriggerValueType)};
        AnimatorLayerDescription layer;
        AnimatorStateDescription idleState = State("Idle", 0), walkState = State("Walk", 1),
                                 runState = State("Run", 2), waveState = State("Wave", 1);
        AnimatorTransitionDescription toRun = To("Run", 0.25f, {{kConditionGreater, "Speed", 0.5f}});
        toRun.hasFixedDuration = true;
        idleState.transitions = {toRun, To("Wave", 0.0f, {{kConditionIf, "Wave", 0.0f}})};
        layer.states = {idleState, walkState, runState, waveState};
        description.layers.push_back(layer);
        description.clips = {idle->GetInstanceID(), walk->GetInstanceID(), run->GetInstanceID()};
        return description;
    }

    void Frame(float delta = kFrame)
    {
        DirectorManager& manager = GetDirectorManager();
        manager.UpdateFrameTime(delta, delta);
        manager.ProcessGraphOperations();
        manager.RunUpdatePhase(2);
        manager.RunUpdatePhase(5);
    }

    Vector3f Hips() const { return TransformOf(*hips).LocalPosition(); }
    AnimatorStateInfo Current() const
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0, info));
        return info;
    }
    static std::uint32_t Hash(const char* name) { return AnimatorNameHash(name); }

    void OnStateMessage(Animator&, const AnimatorStateInfo& state, int layer, std::uint32_t message) override
    {
        for (std::uint32_t bit : {kStateEnterMessage, kStateUpdateMessage, kStateExitMessage})
            if ((message & bit) != 0)
                messages.push_back(std::string(bit == kStateEnterMessage    ? "enter "
                                               : bit == kStateExitMessage ? "exit "
                                                                          : "update ") +
                                   controller->StringFromID(state.nameHash).c_str() + " " + std::to_string(layer));
    }

    AnimationClip* idle = nullptr;
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* sprint = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* hero = nullptr;
    GameObject* hips = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> messages;
};

// Speed = 1 starts the transition on the first step; a quarter second later the hips follow
// the run clip alone, at the run state's normalized time, and so they do a second later and
// after the loop; halfway through the transition they are between the clips.
TEST_F(AnimatorTest, IdleToRunOverAQuarterSecondEndsOnTheRunClip)
{
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());
    EXPECT_EQ(animator->SetFloat("Speed", 1.0f), kParameterOk);

    Frame();
    EXPECT_TRUE(animator->IsInTransition(0));
    Frame();
    AnimatorTransitionInfo transition;
    ASSERT_TRUE(animator->GetAnimatorTransitionInfo(0, transition));
    AnimatorStateInfo next;
    ASSERT_TRUE(animator->GetNextAnimatorStateInfo(0, next));
    EXPECT_EQ(next.nameHash, Hash("Run"));
    // Idle and run are both at the same clip time here; the weight is the transition's progress.
    const float w = transition.normalizedTime;
    const float tIdle = Current().normalizedTime, tRun = next.normalizedTime;
    ExpectNear(Hips(), Vector3f(w, (1 - w) * tIdle, w * 8 * tRun), 1e-4f);

    for (int f = 0; f < 3; ++f)
        Frame();
    EXPECT_FALSE(animator->IsInTransition(0));
    const AnimatorStateInfo state = Current();
    EXPECT_EQ(state.nameHash, Hash("Run"));
    // The first step starts the machine without advancing it; four frames ran the run state.
    EXPECT_NEAR(state.normalizedTime, 4 * kFrame, 1e-5f);
    ExpectNear(Hips(), Vector3f(1, 0, 8 * state.normalizedTime), 1e-4f);

    // One second after Speed was set, and on past the clip's loop: the run clip at the state's
    // normalized time.
    for (const int frames : {11, 8})
    {
        for (int f = 0; f < frames; ++f)
            Frame();
        const float t = Current().normalizedTime;
        EXPECT_EQ(Current().nameHash, Hash("Run"));
        ExpectNear(Hips(), Vector3f(1, 0, 8 * (t - std::floor(t))), 1e-4f);
    }
    EXPECT_NEAR(Current().normalizedTime, 23 * kFrame, 1e-5f);
}

// A trigger moves the machine once and is used up; setting it again moves it again only from
// a state that has a transition on it.
TEST_F(AnimatorTest, TriggerIsConsumedOnce)
{
    animator->SetRuntimeAnimatorController(controller);
    Frame();
    EXPECT_EQ(animator->SetTrigger("Wave"), kParameterOk);
    bool set = false;
    EXPECT_EQ(animator->GetBool("Wave", set), kParameterOk);
    EXPECT_TRUE(set);
    Frame();
    EXPECT_EQ(Current().nameHash, Hash("Wave"));
    animator->GetBool("Wave", set);
    EXPECT_FALSE(set);
    animator->Play("Idle", 0, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(Current().nameHash, Hash("Idle"));
}

// The messages reach the listener and the behaviours of the state in the write pass: update
// while a state plays; on a switch without a transition the old state's exit, then the new
// state's enter.
TEST_F(AnimatorTest, StateMessagesComeInEnterUpdateExitOrderToTheStatesBehaviours)
{
    controller->GetStateMachineBehaviourList().push_back(PPtr<QuenixBehaviour>(idle->GetInstanceID()));
    controller->GetStateMachineBehaviourList().push_back(PPtr<QuenixBehaviour>(run->GetInstanceID()));
    animator->SetRuntimeAnimatorController(controller);
    Frame();
    const std::uint32_t idlePath = Current().fullPathHash;
    StateMachineBehaviourVectorDescription& behaviours = controller->GetBehaviourDescription();
    behaviours.m_StateMachineBehaviourIndices = {1, 0};
    behaviours.m_StateMachineBehaviourRanges = {{{idlePath, 0}, {0, 2}}};
    static std::vector<std::pair<std::int32_t, std::uint32_t>> s_Calls;
    s_Calls.clear();
    Animator::SetBehaviourCall([](std::int32_t behaviour, Animator&, const AnimatorStateInfo&, int, std::uint32_t m) {
        s_Calls.push_back({behaviour, m});
        return true;
    });

    messages.clear();
    Frame();
    animator->Play("Walk", 0, 0.0f);
    Frame();
    const std::vector<std::string> expected = {"update Idle 0", "exit Idle 0", "enter Walk 0"};
    EXPECT_EQ(messages, expected);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> calls = {
        {run->GetInstanceID(), kStateUpdateMessage},
        {idle->GetInstanceID(), kStateUpdateMessage},
        {run->GetInstanceID(), kStateExitMessage},
        {idle->GetInstanceID(), kStateExitMessage}};
    EXPECT_EQ(s_Calls, calls);
}

// Swapping in an override controller of the same base rebinds to its clips in place; changing
// one of its clips afterwards rebinds again; a controller of another constant starts afresh.
TEST_F(AnimatorTest, OverrideControllerSwapRebindsToItsClips)
{
    AnimatorOverrideController& swap = MakeAsset<AnimatorOverrideController>("hero fast");
    swap.SetController(controller->GetInstanceID());
    animator->SetRuntimeAnimatorController(controller);
    animator->Play("Run", 0, 0.0f);
    animator->SetFloat("Speed", 0.75f);
    Frame();
    ExpectNear(Hips(), Vector3f(1, 0, 0), 1e-4f);

    // Swapped in place: the state, its time and the parameters stay.
    swap.SetClipByName("run", sprint->GetInstanceID());
    const float before = Current().normalizedTime;
    animator->SetRuntimeAnimatorController(&swap);
    ASSERT_TRUE(animator->IsBound());
    float speed = 0.0f;
    EXPECT_EQ(animator->GetFloat("Speed", speed), kParameterOk);
    EXPECT_EQ(speed, 0.75f);
    Frame();
    EXPECT_EQ(Current().nameHash, Hash("Run"));
    EXPECT_NEAR(Current().normalizedTime, before + kFrame, 1e-5f);
    ExpectNear(Hips(), Vector3f(5, 0, 16 * Current().normalizedTime), 1e-4f);

    // A changed pair rebinds the clips under the running state too.
    swap.SetClipByName("run", walk->GetInstanceID());
    ASSERT_TRUE(animator->IsBound());
    Frame();
    EXPECT_EQ(Current().nameHash, Hash("Run"));
    ExpectNear(Hips(), Vector3f(0, 0, 2 * Current().normalizedTime), 1e-4f);

    // Back to a controller of another constant: a full rebind.
    animator->SetRuntimeAnimatorController(&MakeController("other", Description()));
    Frame();
    EXPECT_EQ(Current().nameHash, Hash("Idle"));
    EXPECT_EQ(animator->GetFloat("Speed", speed), kParameterOk);
    EXPECT_EQ(speed, 0.0f) << "a full rebind starts from the parameters' defaults";
}

// Without a controller every parameter call answers "no bound output"; a missing or mistyped
// parameter is reported once per name and cause; disabling the component restores the pose
// the hierarchy had.
TEST_F(AnimatorTest, StatusesWarningsAndDisabling)
{
    float value = 0.0f;
    EXPECT_EQ(animator->SetFloat("Speed", 1.0f), kParameterNoBoundOutput);
    EXPECT_EQ(animator->GetFloat("Speed", value), kParameterNoBoundOutput);
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->SetRuntimeAnimatorController(controller);
    {
        ScopedLogCapture log;
        EXPECT_EQ(animator->SetFloat("Missing", 1.0f), kParameterMissing);
        EXPECT_EQ(animator->SetFloat("Missing", 2.0f), kParameterMissing);
        EXPECT_EQ(animator->SetInteger("Speed", 3), kParameterTypeMismatch);
        EXPECT_EQ(animator->SetInteger("Speed", 3), kParameterTypeMismatch);
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].message.find("Parameter 'Missing' does not exist."), 0u);
        EXPECT_EQ(entries[1].message.find("Parameter type 'Speed' does not match."), 0u);
    }
    {
        ScopedLogCapture log;
        animator->SetLogWarnings(false);
        EXPECT_EQ(animator->SetFloat("Other", 1.0f), kParameterMissing);
        animator->SetLogWarnings(true);
        EXPECT_TRUE(log.Entries().empty()) << "warnings off: nothing is logged";
    }
    animator->Play("Run", 0, 0.5f);
    Frame();
    ExpectNear(Hips(), Vector3f(1, 0, 4), 1e-4f);
    animator->SetEnabled(false);
    EXPECT_FALSE(animator->IsBound());
    ExpectNear(Hips(), Vector3f(7, 7, 7), 0.0f);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsBound());
}

// A behaviour that destroys the animator's game object in its callback is refused (immediate
// destruction is blocked while the messages go out); a controller destroyed while bound leaves
// the animator unbound, and the frames go on.
TEST_F(AnimatorTest, DestructionDuringCallbacksAndOfTheController)
{
    controller->GetStateMachineBehaviourList().push_back(PPtr<QuenixBehaviour>(idle->GetInstanceID()));
    animator->SetRuntimeAnimatorController(controller);
    Frame();
    controller->GetBehaviourDescription().m_StateMachineBehaviourIndices = {0};
    controller->GetBehaviourDescription().m_StateMachineBehaviourRanges = {{{Current().fullPathHash, 0}, {0, 1}}};
    static GameObject* s_Victim;
    s_Victim = hero;
    Animator::SetBehaviourCall([](std::int32_t, Animator&, const AnimatorStateInfo&, int, std::uint32_t) {
        DestroyObjectChecked(s_Victim, true);
        return true;
    });
    {
        ScopedLogCapture log;
        Frame();
        EXPECT_FALSE(log.Entries().empty()) << "the destruction is refused with an error";
    }
    ASSERT_TRUE(animator->IsBound());
    Animator::SetBehaviourCall(nullptr);

    DestroyAsset(*controller);
    controller = nullptr;
    EXPECT_FALSE(animator->IsBound());
    Frame();
    EXPECT_EQ(animator->GetRuntimeAnimatorController(), nullptr);
}

// With root motion applied, the run clip's motion curves (here its hips line, 8 m per second
// along z) carry the character forward at the clip's speed in the direction it faces, across the
// clip's loop as well; without it the character stays where it is. The hips follow their curve
// either way. The frame that starts the state moves one step too, measured from just before
// the clip's start in the loop before (no jump to the clip's first key).
TEST_F(AnimatorTest, RootMotionMovesTheCharacterAtTheClipsSpeed)
{
    auto& muscle = const_cast<ClipMuscleConstant&>(*run->GetMuscleClip());
    for (int axis = 0; axis < 3; ++axis)
        muscle.m_IndexArray[kMotionSlot + axis] = axis;
    AnimatorController& striding = MakeController("striding", Description());
    const Quaternionf quarterTurn(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)); // +z turns to +x
    TransformOf(*hero).SetLocalRotation(quarterTurn);
    struct Case
    {
        bool apply;
        float start;
    };
    for (const Case& c : {Case{true, 0.0f}, Case{false, 0.0f}, Case{true, 0.9f}})
    {
        SCOPED_TRACE(testing::Message() << (c.apply ? "applied" : "not applied") << " from " << c.start);
        animator->SetApplyRootMotion(c.apply);
        animator->SetRuntimeAnimatorController(nullptr);
        animator->SetRuntimeAnimatorController(&striding);
        TransformOf(*hero).SetLocalPosition(Vector3f(0, 0, 0));
        animator->Play("Run", 0, c.start);
        for (int f = 0; f < 9; ++f)
            Frame();
        const float t = Current().normalizedTime;
        const float start = c.start - kFrame;
        ASSERT_NEAR(t - start, 9 * kFrame, 1e-5f);
        const Vector3f expected = c.apply ? Vector3f(8 * (t - start), 0, 0) : Vector3f(0, 0, 0);
        ExpectNear(TransformOf(*hero).LocalPosition(), expected, 1e-3f);
        ExpectNear(Hips(), Vector3f(1, 0, 8 * (t - std::floor(t))), 1e-3f);
    }
}

// In the director's passes the poses are written in jobs, one per transform hierarchy, and root
// motion is derived in the evaluation jobs: with worker threads every bone and root comes out
// bit for bit as on the main thread alone. One character rides on another's hips (the two
// write into one hierarchy), the others stand alone, turned, some moved by root motion; the
// states change midway.
TEST_F(AnimatorTest, JobsWriteThePosesTheMainThreadWrites)
{
    auto& muscle = const_cast<ClipMuscleConstant&>(*run->GetMuscleClip());
    for (int axis = 0; axis < 3; ++axis)
        muscle.m_IndexArray[kMotionSlot + axis] = axis;
    AnimatorController& striding = MakeController("striding", Description());
    constexpr int kCharacters = 7;
    auto runFrames = [&](bool jobs) {
        if (jobs)
            CreateJobQueue("Animator test jobs", "Animator worker", 3);
        std::vector<GameObject*> roots;
        std::vector<Animator*> animators;
        std::vector<Transform*> watched;
        for (int i = 0; i < kCharacters; ++i)
        {
            GameObject* character =
                CreateGameObjectWithHideFlags("rider", false, 0, "Transform", "Animator", nullptr);
            character->Activate();
            GameObject& bone = MakeChild(*character, "hips");
            Transform& transform = TransformOf(*character);
            if (i == 1)
                transform.SetParent(watched[1], Transform::kLocalValuesStay);
            else
                roots.push_back(character);
            const float angle = 0.4f * static_cast<float>(i);
            transform.SetLocalRotation(Quaternionf(0, std::sin(angle), 0, std::cos(angle)));
            Animator* rider = character->QueryComponent<Animator>();
            rider->SetApplyRootMotion(i % 3 != 2);
            rider->SetRuntimeAnimatorController(&striding);
            animators.push_back(rider);
            watched.push_back(&transform);
            watched.push_back(&TransformOf(bone));
        }
        for (int f = 0; f < 12; ++f)
        {
            if (f == 2)
                for (Animator* rider : animators)
                    rider->SetFloat("Speed", 1.0f);
            if (f == 7)
                animators[3]->Play("Walk");
            Frame();
        }
        std::vector<float> bits;
        for (const Transform* transform : watched)
        {
            const Vector3f p = transform->LocalPosition(), w = transform->WorldPosition();
            const Quaternionf q = transform->LocalRotation();
            bits.insert(bits.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, w.x, w.y, w.z});
        }
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        GetDirectorManager().ProcessGraphOperations();
        if (jobs)
            DestroyJobQueue();
        return bits;
    };
    const std::vector<float> alone = runFrames(false);
    const std::vector<float> inJobs = runFrames(true);
    ASSERT_EQ(alone.size(), inJobs.size());
    EXPECT_EQ(std::memcmp(alone.data(), inJobs.data(), alone.size() * sizeof(float)), 0);
    // The run moved the characters: the first one ran off under root motion.
    EXPECT_GT(std::abs(alone[7]) + std::abs(alone[9]), 1.0f);
}

// A lamp below the character carries a component whose properties a clip animates: a float
// reached through a property table registered with the binding cache, a native bool field, an
// object reference that steps through three keys, a float on a property that does not exist, which takes a slot of its own and binds nowhere,
// and one on an integer field, which is not animatable and keeps what it holds.
// In the director's passes, with worker threads or without, every frame writes the clip's
// values at the state's time; unbinding puts the bound values back; a destroyed lamp is let go.
// A made-up object-reference property "m_Badge" of the Animation class, held by the handler.
class BadgeBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(Object*) const override { return 0; }
    void SetFloatValue(Object*, float) const override {}
    void SetObjectReferenceValue(Object*, std::int32_t id) const override { badge = id; }
    std::int32_t GetObjectReferenceValue(Object*) const override { return badge; }
    bool GenerateBinding(const std::string& attributePath, bool isObjectReference, GenericBinding&) const override
    {
        return isObjectReference && attributePath == "m_Badge";
    }
    const AnimationValueType* BindingValueType(const GenericBinding&) const override
    {
        return &kAnimationFloatValueType;
    }
    std::string AttributeNameForPath(const std::string& path) const override { return path; }
    std::string AttributeName() const override { return "m_Badge"; }
    const TypeRecord* BindValue(Object&, const GenericBinding&, BoundCurve&) const override
    {
        return &MessageParameterTypes::Float;
    }

    mutable std::int32_t badge = 0;
};

class AnimatorPropertyTest : public AnimatorTest
{
protected:
    static constexpr int kCustomIndex = 27;
    static constexpr int kBadgeIndex = 28;

    void SetUp() override
    {
        AnimatorTest::SetUp();
        ASSERT_TRUE(table.Register("m_Glow", &glow, GetGlow, SetGlow));
        AnimationBindingCache::Instance()->RegisterCustomBinding(Animation::s_TypeRecord, kCustomIndex, &table);
        AnimationBindingCache::Instance()->RegisterCustomBinding(Animation::s_TypeRecord, kBadgeIndex, &badges);
        AnimationClip& clip = MakeClip("glow", false);
        AddPosition(clip, "hips", {0, 0, 0}, {0, 1, 0}, 1.0f);
        AddLampCurve(clip, "m_Missing", ScalarLine(5, 5, 1));
        AddLampCurve(clip, "m_WrapMode", ScalarLine(3, 3, 1));
        AddLampCurve(clip, "m_Glow", ScalarLine(0, 2, 1));
        AddLampCurve(clip, "m_PlayAutomatically", ScalarLine(0, 0, 1));
        PPtrCurve badge;
        badge.path = "lamp";
        badge.attribute = "m_Badge";
        badge.classID = &Animation::s_TypeRecord;
        for (const auto& [time, object] : {std::pair{0.0f, walk}, std::pair{0.5f, run}, std::pair{0.75f, walk}})
        {
            PPtrKeyframe key;
            key.time = time;
            key.value = PPtr<Object>(object->GetInstanceID());
            badge.curve.PushBack(key);
        }
        clip.GetPPtrCurves().push_back(std::move(badge));
        ASSERT_TRUE(CompileGenericClip(clip, true));
        AnimatorControllerDescription description;
        AnimatorLayerDescription layer;
        layer.states = {State("Glow", 0)};
        description.layers.push_back(layer);
        description.clips = {clip.GetInstanceID()};
        glowing = &MakeController("glowing", description);
    }
    void TearDown() override
    {
        AnimationBindingCache::Instance()->RegisterCustomBinding(Animation::s_TypeRecord, kCustomIndex, nullptr);
        AnimationBindingCache::Instance()->RegisterCustomBinding(Animation::s_TypeRecord, kBadgeIndex, nullptr);
        AnimatorTest::TearDown();
    }

    static void AddLampCurve(AnimationClip& clip, const char* attribute, AnimationCurve curve)
    {
        FloatCurve record;
        record.curve = std::move(curve);
        record.attribute = attribute;
        record.path = "lamp";
        record.classID = &Animation::s_TypeRecord;
        clip.GetFloatCurves().push_back(std::move(record));
        clip.ClipWasModified();
    }
    GameObject& MakeLamp()
    {
        GameObject* lamp = CreateGameObjectWithHideFlags("lamp", false, 0, "Transform", "Animation", nullptr);
        lamp->Activate();
        TransformOf(*lamp).SetParent(&TransformOf(*hero), Transform::kLocalValuesStay);
        return *lamp;
    }
    static float GetGlow(Object&, void* slot) { return *static_cast<float*>(slot); }
    static void SetGlow(Object&, void* slot, float value) { *static_cast<float*>(slot) = value; }

    GenericPropertyBinding table;
    BadgeBinding badges;
    float glow = 0.75f;
    AnimatorController* glowing = nullptr;
};

TEST_F(AnimatorPropertyTest, ClipsWriteComponentPropertiesOnAndOffTheMainThread)
{
    auto runFrames = [&](bool jobs) {
        if (jobs)
            CreateJobQueue("Animator test jobs", "Animator worker", 3);
        glow = 0.75f;
        badges.badge = idle->GetInstanceID();
        GameObject& lamp = MakeLamp();
        Animation& component = AnimationOf(lamp);
        animator->SetRuntimeAnimatorController(glowing);
        EXPECT_TRUE(component.GetPlayAutomatically());
        std::vector<float> written;
        for (int f = 0; f < 19; ++f)
        {
            Frame();
            const float t = Current().normalizedTime;
            SCOPED_TRACE(f);
            EXPECT_NEAR(glow, 2 * (t - std::floor(t)), 1e-4f);
            EXPECT_FALSE(component.GetPlayAutomatically());
            EXPECT_EQ(component.GetWrapMode(), 0);
            const float inLoop = t - std::floor(t);
            EXPECT_EQ(badges.badge, (inLoop >= 0.5f && inLoop < 0.75f ? run : walk)->GetInstanceID());
            written.push_back(glow);
            written.push_back(static_cast<float>(badges.badge));
        }
        // Disabling writes back what the properties held when they were bound.
        animator->SetEnabled(false);
        EXPECT_FLOAT_EQ(glow, 0.75f);
        EXPECT_TRUE(component.GetPlayAutomatically());
        EXPECT_EQ(badges.badge, idle->GetInstanceID());
        // Bound again, then the lamp goes: the frames after it write nothing and fail nothing.
        animator->SetEnabled(true);
        Frame();
        EXPECT_FALSE(component.GetPlayAutomatically());
        DestroyGameObjectHierarchy(lamp);
        glow = -1;
        Frame();
        EXPECT_FLOAT_EQ(glow, -1.0f);
        animator->SetRuntimeAnimatorController(nullptr);
        GetDirectorManager().ProcessGraphOperations();
        if (jobs)
            DestroyJobQueue();
        return written;
    };
    const std::vector<float> alone = runFrames(false);
    const std::vector<float> inJobs = runFrames(true);
    ASSERT_EQ(alone.size(), inJobs.size());
    EXPECT_EQ(std::memcmp(alone.data(), inJobs.data(), alone.size() * sizeof(float)), 0);
}

class AnimatorCullingTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        m_WithRenderers = true;
        AnimatorTest::SetUp();
    }
};

// While no renderer of its hierarchy is visible, culling mode 1 runs the state machine but
// writes nothing and mode 2 does neither; mode 0 never culls. A renderer that becomes visible
// brings the animator back; one destroyed is forgotten.
TEST_F(AnimatorCullingTest, CullingModesFollowTheRenderersOfTheHierarchy)
{
    GameObject* body = CreateGameObjectWithHideFlags("body", false, 0, "Transform", "MeshRenderer", nullptr);
    body->Activate();
    TransformOf(*body).SetParent(&TransformOf(*hips), Transform::kLocalValuesStay);
    auto& renderer = *body->QueryComponent<Renderer>();
    struct Case
    {
        int mode;
        bool advancesWhileHidden, writesWhileHidden;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}})
    {
        SCOPED_TRACE(c.mode);
        animator->SetRuntimeAnimatorController(nullptr);
        TransformOf(*hips).SetLocalPosition(Vector3f(7, 7, 7));
        animator->SetCullingMode(c.mode);
        animator->SetRuntimeAnimatorController(controller);
        animator->Play("Run", 0, 0.0f);
        Frame();
        EXPECT_EQ(animator->IsVisible(), c.mode == 0) << "no renderer is in a scene";
        const float before = Current().normalizedTime;
        Frame();
        Frame();
        EXPECT_EQ(Current().normalizedTime > before, c.advancesWhileHidden);
        EXPECT_EQ(Hips() != Vector3f(7, 7, 7), c.writesWhileHidden);

        renderer.BecameVisible();
        EXPECT_TRUE(animator->IsVisible());
        Frame();
        Frame();
        EXPECT_GT(Current().normalizedTime, before);
        ExpectNear(Hips(), Vector3f(1, 0, 8 * Current().normalizedTime), 1e-4f);
        renderer.BecameInvisible();
        EXPECT_EQ(animator->IsVisible(), c.mode == 0);
    }
    renderer.BecameVisible();
    DestroyGameObjectHierarchy(*body);
    EXPECT_FALSE(animator->IsVisible()) << "the destroyed renderer no longer counts";
}

// The update mode picks the clock: normal animators stand still while time is scaled to 0,
// unscaled ones go on with the unscaled time, and physics ones advance only in fixed steps.
TEST_F(AnimatorTest, UpdateModesTakeTheirOwnClock)
{
    struct Case
    {
        int mode;
        bool advancesUnscaled, advancesInFixedSteps;
    };
    for (const Case& c : {Case{kAnimatorUpdateNormal, false, false}, Case{kAnimatorUpdateUnscaledTime, true, false},
                          Case{kAnimatorUpdateAnimatePhysics, false, true}})
    {
        SCOPED_TRACE(c.mode);
        animator->SetRuntimeAnimatorController(nullptr);
        animator->SetUpdateMode(c.mode);
        animator->SetRuntimeAnimatorController(controller);
        animator->Play("Run", 0, 0.0f);
        DirectorManager& manager = GetDirectorManager();
        for (int step = 0; step < 2; ++step)
        {
            manager.UpdateFixedTime(kFrame, kFrame);
            manager.ProcessGraphOperations();
            manager.RunUpdatePhase(0);
            manager.RunUpdatePhase(1);
        }
        const float afterFixed = Current().normalizedTime;
        EXPECT_EQ(afterFixed > 0.0f, c.advancesInFixedSteps);
        for (int frame = 0; frame < 2; ++frame)
        {
            manager.UpdateFrameTime(0.0f, kFrame); // time scaled to 0
            manager.RunUpdatePhase(2);
            manager.RunUpdatePhase(5);
        }
        EXPECT_EQ(Current().normalizedTime > afterFixed, c.advancesUnscaled);
    }
}

// A clip sampled onto an object with an Animator plays through a single-clip controller at the
// unwrapped time (its one state loops), leaving the animator's own states and sending no state
// message. A legacy clip, or an Animator without a controller, falls back to the clip's curves
// at the wrapped time (wrap mode 0: the curve clamps).
TEST_F(AnimatorTest, SampleAnimationGoesThroughTheSingleClipController)
{
    AnimationClip& legacyRun = MakeClip("legacy run", true);
    AddPosition(legacyRun, "hips", Vector3f(1, 0, 0), Vector3f(1, 0, 8), 1.0f);
    struct Case
    {
        const char* label;
        bool withController;
        bool legacy;
        float time;
        Vector3f expected;
    };
    const Case cases[] = {
        {"through the animator", true, false, 0.5f, Vector3f(1, 0, 4)},
        {"through the animator, looped", true, false, 1.25f, Vector3f(1, 0, 2)},
        {"legacy clip: its curves", true, true, 1.25f, Vector3f(1, 0, 8)},
        {"no controller: the curves", false, false, 1.25f, Vector3f(1, 0, 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        animator->SetRuntimeAnimatorController(c.withController ? controller : nullptr);
        if (c.withController)
            Frame();
        const AnimatorStateInfo before = c.withController ? Current() : AnimatorStateInfo();
        messages.clear();
        AnimationClip::SampleAnimation(*hero, c.legacy ? legacyRun : *run, 0, c.time);
        ExpectNear(Hips(), c.expected, 1e-4f);
        EXPECT_FALSE(animator->IsSamplingSingleClip());
        EXPECT_TRUE(messages.empty());
        if (c.withController)
        {
            EXPECT_EQ(Current().nameHash, before.nameHash);
            EXPECT_EQ(Current().normalizedTime, before.normalizedTime);
        }
    }
    EXPECT_FALSE(animator->SampleClip(legacyRun, 0.5f));
}

// Older data stored "m_AnimatePhysics", which becomes the update mode; the stored fields go
// through a write and read unchanged.
struct StoredAnimator
{
    static constexpr const char* kClass = "Animator";
    std::int32_t m_CullingMode = 2;
    bool m_AnimatePhysics = true;
    bool m_ApplyRootMotion = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
    }
};

TEST_F(AnimatorTest, StoredFieldsAndTheOlderUpdateFlag)
{
    for (bool physics : {true, false})
    {
        Animator& old = MakeAsset<Animator>("old");
        StoredAnimator stored;
        stored.m_AnimatePhysics = physics;
        SafeReadStored(stored, old);
        EXPECT_EQ(old.GetUpdateMode(), physics ? 1 : 0);
        EXPECT_EQ(old.GetCullingMode(), 2);
        EXPECT_TRUE(old.GetApplyRootMotion());
    }

    Animator& source = MakeAsset<Animator>("source");
    source.SetCullingMode(1);
    source.SetApplyRootMotion(true);
    source.SetRuntimeAnimatorController(controller);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    Animator& read = MakeAsset<Animator>("read");
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    EXPECT_EQ(read.GetCullingMode(), 1);
    EXPECT_TRUE(read.GetApplyRootMotion());
    EXPECT_EQ(read.GetRuntimeAnimatorController(), controller);
    EXPECT_FALSE(read.IsBound()) << "a component on no game object binds nothing";
}
} // namespace
