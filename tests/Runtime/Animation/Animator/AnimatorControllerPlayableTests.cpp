#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/String.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Director/EvaluationFrame.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/AnimatorControllerPlayableInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/AnimatorInternalCalls.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "tests/Runtime/Animation/Playables/AnimationPlayableFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cmath>
#include <limits>
#include <string>

namespace Game
{
// A record with the fields of a script parameter description, for the parameter array.
class ParameterRecord : public Quenix::Object
{
    QUENIX_CLASS(ParameterRecord, Quenix::Object);

public:
    Quenix::String name;
    std::int32_t type = -1;
    float defaultFloat = -1.0f;
    std::int32_t defaultInt = -1;
    bool defaultBool = false;
};

const Quenix::ClassInfo& ParameterRecord::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ParameterRecord::name, "m_Name"),
        DescribeField(&ParameterRecord::type, "m_Type"),
        DescribeField(&ParameterRecord::defaultFloat, "m_DefaultFloat"),
        DescribeField(&ParameterRecord::defaultInt, "m_DefaultInt"),
        DescribeField(&ParameterRecord::defaultBool, "m_DefaultBool"),
    };
    static const ClassInfo info = DescribeClass<ParameterRecord>("", "ParameterRecord", fields);
    return info;
}
} // namespace Game

namespace
{
using namespace kinetra;

constexpr float kFrame = 0.0625f; // exact in binary, so transition times add up exactly

// A controller over the fixture's clips: "Idle" plays walk (clip 0), "Run" plays run (clip 1);
// Idle goes to Run over a fixed 0.25 s when Speed > 0.5, a trigger "Jump" goes from Idle to
// "Jump" (run) at once, and Jump returns to Idle at its exit time.
class ControllerPlayableTest : public AnimationPlayableTest, public StateMachineBehaviourSink
{
protected:
    void SetUp() override
    {
        AnimationPlayableTest::SetUp();
        controller = static_cast<AnimatorController*>(
            ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        controller->SetName("locomotion");
        ASSERT_TRUE(BuildAnimatorController(*controller, Description()));
    }

    void TearDown() override
    {
        evaluator.reset();
        DestroyDirectorManagerInstance();
        DeleteObjectAndFree(controller);
        AnimationPlayableTest::TearDown();
    }

    AnimatorControllerDescription Description()
    {
        AnimatorControllerDescription description;
        AnimatorParameterDescription speed, jump, flag;
        speed.name = "Speed";
        jump.name = "Jump";
        jump.type = kTriggerValueType;
        flag.name = "Flag";
        flag.type = kBoolValueType;
        flag.defaultBool = true;
        description.parameters = {speed, jump, flag};
        AnimatorLayerDescription layer;
        AnimatorStateDescription idle, runState, jumpState;
        idle.name = "Idle";
        idle.clip = 0;
        runState.name = "Run";
        runState.clip = 1;
        jumpState.name = "Jump";
        jumpState.clip = 1;
        AnimatorTransitionDescription toRun;
        toRun.destination = "Run";
        toRun.duration = 0.25f;
        toRun.hasFixedDuration = true;
        toRun.conditions = {{kConditionGreater, "Speed", 0.5f}};
        AnimatorTransitionDescription toJump;
        toJump.destination = "Jump";
        toJump.conditions = {{kConditionIf, "Jump", 0.0f}};
        idle.transitions = {toRun, toJump};
        AnimatorTransitionDescription back;
        back.destination = "Idle";
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        jumpState.transitions = {back};
        layer.states = {idle, runState, jumpState};
        description.layers.push_back(layer);
        description.clips = {walk->GetInstanceID(), run->GetInstanceID()};
        return description;
    }

    AnimatorControllerPlayable& MakePlayable()
    {
        PlayableGraph* graph = NewGraph(&output);
        playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetController(controller);
        playable->SetBehaviourSink(this);
        output->SetSourcePlayable(playable);
        evaluator = std::make_unique<AnimationTreeEvaluator>(context);
        output->SetTarget(evaluator.get());
        return *playable;
    }

    void Frame(float delta = kFrame)
    {
        output->GetGraph()->IncrementFrameId();
        output->GetGraph()->Evaluate(kEvaluationFrameUpdate, delta);
        evaluator->Evaluate(*output, delta);
        playable->SendStateMachineBehaviourMessages(kStateEnterMessage | kStateExitMessage |
                                                    kStateUpdateMessage);
        playable->AdvanceFirstEvaluation();
    }

    std::uint32_t CurrentState() const
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(playable->GetStateInfo(0, kCurrentStateInfo, info));
        return info.nameHash;
    }
    static std::uint32_t Hash(const char* name) { return AnimatorNameHash(name); }

    bool DeliverStateMessage(const AnimatorStateInfo& state, int layer,
                             std::uint32_t message) override
    {
        for (std::uint32_t bit : {kStateEnterMessage, kStateUpdateMessage, kStateExitMessage})
            if ((message & bit) != 0)
                messages.push_back(std::string(bit == kStateEnterMessage  ? "enter "
                                               : bit == kStateExitMessage ? "exit "
                                                                          : "update ") +
                                   controller->StringFromID(state.nameHash).c_str() + " " +
                                   std::to_string(layer));
        return true;
    }
    bool DeliverStateMachineMessage(std::uint32_t, int, std::uint32_t) override { return false; }

    const float4& Position() const { return evaluator->GetResult()->values->m_PositionValues[0]; }

    AnimatorController* controller = nullptr;
    AnimationPlayableOutput* output = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    std::unique_ptr<AnimationTreeEvaluator> evaluator;
    std::vector<std::string> messages;
};

TEST_F(ControllerPlayableTest, SpeedTakesIdleToRunOverTheTransitionAndRunPlaysOnFromItsStart)
{
    MakePlayable();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(CurrentState(), Hash("Idle"));
    ExpectNear4(Position(), PositionAt(walkLines, 3 * kFrame), 1e-5f);

    ASSERT_EQ(playable->SetFloat(Hash("Speed"), 1.0f), kParameterOk);
    Frame(); // frame 4: the transition starts, Run at its start with no weight yet
    EXPECT_TRUE(playable->IsInTransition(0));
    ExpectNear4(Position(), PositionAt(walkLines, 4 * kFrame), 1e-5f);
    Frame();
    Frame(); // half way: walk at frame 6, run at two frames in
    ExpectNear4(Position(),
                0.5f * PositionAt(walkLines, 6 * kFrame) + 0.5f * PositionAt(runLines, 2 * kFrame),
                1e-5f);
    AnimatorTransitionInfo transition;
    ASSERT_TRUE(playable->GetTransitionInfo(0, transition));
    EXPECT_FLOAT_EQ(transition.normalizedTime, 0.5f);
    Frame();
    Frame(); // 0.25 s after the start: the transition is done
    EXPECT_FALSE(playable->IsInTransition(0));
    EXPECT_EQ(CurrentState(), Hash("Run"));
    ExpectNear4(Position(), PositionAt(runLines, 4 * kFrame), 1e-5f);
    for (int i = 0; i < 8; ++i)
        Frame();
    // 0.75 s after the transition started, the run clip is at 0.75 of its length.
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetStateInfo(0, kCurrentStateInfo, info));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    ExpectNear4(Position(), PositionAt(runLines, 0.75f), 1e-5f);
    const std::vector<AnimatorClipInfo> clips = playable->GetClipInfos(0, true);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clip, run->GetInstanceID());
}

TEST_F(ControllerPlayableTest, ATriggerFiresItsStateOnceAndIsConsumed)
{
    MakePlayable();
    Frame();
    ASSERT_EQ(playable->SetTrigger(Hash("Jump")), kParameterOk);
    Frame();
    bool jump = true;
    EXPECT_EQ(playable->GetBool(Hash("Jump"), jump), kParameterOk);
    EXPECT_FALSE(jump) << "consumed by the transition that used it";
    EXPECT_EQ(CurrentState(), Hash("Jump")) << "a zero-duration transition completes at once";
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string("enter Jump 0")), 1);
    EXPECT_EQ(CurrentState(), Hash("Idle")) << "back at the exit time, and not again";

    // A trigger that no transition uses stays set.
    ASSERT_EQ(playable->SetTrigger(Hash("Flag")), kParameterOk) << "a bool takes a trigger";
    playable->SetFloat(Hash("Speed"), 0.0f);
    Frame();
    bool flag = false;
    playable->GetBool(Hash("Flag"), flag);
    EXPECT_TRUE(flag);
}

TEST_F(ControllerPlayableTest, StatesHearEnterUpdateAndExitInOrder)
{
    MakePlayable();
    Frame();
    Frame();
    playable->SetFloat(Hash("Speed"), 1.0f);
    for (int i = 0; i < 6; ++i)
        Frame();
    const std::vector<std::string> expected = {
        "enter Idle 0",  "update Idle 0", "update Idle 0", // the transition starts in frame 3
        "enter Run 0",   "update Idle 0", "update Run 0",  "update Idle 0", "update Run 0",
        "update Idle 0", "update Run 0",  "exit Idle 0",   "update Run 0",  "update Run 0"};
    EXPECT_EQ(messages, expected);
}

TEST_F(ControllerPlayableTest, ParameterAccessAnswersWithStatusBitsAndWarnsOncePerCause)
{
    MakePlayable();
    struct Case
    {
        const char* name;
        std::uint32_t (*access)(AnimatorControllerPlayable&, std::uint32_t);
        std::uint32_t status;
    };
    const Case cases[] = {
        {"Speed",
         [](AnimatorControllerPlayable& p, std::uint32_t id) { return p.SetFloat(id, 2.0f); },
         kParameterOk},
        {"Jump",
         [](AnimatorControllerPlayable& p, std::uint32_t id) { return p.SetFloat(id, 2.0f); },
         kParameterTypeMismatch},
        {"Speed",
         [](AnimatorControllerPlayable& p, std::uint32_t id) { return p.SetInteger(id, 2); },
         kParameterTypeMismatch},
        {"Nothing",
         [](AnimatorControllerPlayable& p, std::uint32_t id) { return p.SetBool(id, true); },
         kParameterMissing},
        {"Flag", [](AnimatorControllerPlayable& p, std::uint32_t id) { return p.ResetTrigger(id); },
         kParameterOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.access(*playable, Hash(c.name)), c.status) << c.name;
    EXPECT_TRUE(playable->SetLastFloat(Hash("Speed"), 2.0f)) << "the float set last is stored at once";
    EXPECT_FALSE(playable->SetLastFloat(Hash("Jump"), 2.0f)) << "only the float set last";

    playable->SetParameterCurveDriven(Hash("Speed"), true);
    EXPECT_FALSE(playable->SetLastFloat(Hash("Speed"), 9.0f)) << "a curve-driven float is forgotten";
    EXPECT_EQ(playable->SetFloat(Hash("Speed"), 9.0f), kParameterCurveDriven);
    float speed = 0.0f;
    playable->GetFloat(Hash("Speed"), speed);
    EXPECT_EQ(speed, 2.0f) << "a curve-driven parameter keeps its value";

    ScopedLogCapture log;
    playable->ReportParameterError(kParameterTypeMismatch | kParameterCurveDriven, "Speed", 0);
    playable->ReportParameterHashError(kParameterMissing, 7, 0);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message.find("Parameter type 'Speed' does not match."), 0u);
    EXPECT_EQ(entries[1].message.find("Parameter 'Speed' is controlled by a curve."), 0u);
    EXPECT_EQ(entries[2].message.find("Parameter 'Hash 7' does not exist."), 0u);

    const std::vector<AnimatorParameterInfo> parameters = playable->GetParameters();
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[1].name, "Jump");
    EXPECT_EQ(parameters[1].type, static_cast<std::uint32_t>(kTriggerValueType));
}

TEST_F(ControllerPlayableTest, StateRequestsPlayCrossFadeOrRefuse)
{
    MakePlayable();
    Frame();
    const float noStart = -std::numeric_limits<float>::infinity();
    EXPECT_TRUE(playable->RequestState(0, Hash("Idle"), false, noStart, 0.0f, 0.0f));
    Frame();
    EXPECT_FALSE(playable->IsInTransition(0)) << "the state already playing is not requested again";

    EXPECT_TRUE(playable->RequestState(-1, Hash("Run"), false, 0.5f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(CurrentState(), Hash("Run"));
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetStateInfo(0, kCurrentStateInfo, info));
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-6f);

    ScopedLogCapture log;
    EXPECT_FALSE(playable->RequestState(-1, Hash("Nowhere"), false, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Animator.GotoState: State could not be found"));
    EXPECT_TRUE(log.Contains("Invalid Layer Index '-1'"));
    EXPECT_FALSE(playable->RequestState(3, Hash("Run"), false, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Invalid Layer Index '3'"));
    EXPECT_FLOAT_EQ(playable->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(playable->GetLayerName(0), "Base Layer");
    EXPECT_EQ(playable->GetLayerIndex("Base Layer"), 0);
}

TEST(StateMachineTransitionCheck, ExitTimesPassOnceInTheLoopTheyAreCrossedIn)
{
    struct Case
    {
        float exitTime, previous, current;
        bool pass;
        float overshoot;
    };
    const Case cases[] = {
        {0.75f, 1.7f, 2.1f, true, 0.35f}, // crossing 1.75, in the old loop
        {0.75f, 1.8f, 2.8f, true, 0.05f}, // crossing 2.75, in the new loop
        {0.75f, 1.8f, 2.1f, false, 0.0f},
        {2.5f, 2.4f, 2.5f, true, 0.0f}, // beyond one loop: once, when reached
        {2.5f, 2.5f, 2.6f, false, 0.0f},
    };
    TransitionConstant transition;
    transition.m_HasExitTime = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exitTime << " " << c.previous << " -> " << c.current);
        transition.m_ExitTime = c.exitTime;
        const TransitionCheck check =
            CheckTransition(transition, nullptr, nullptr, c.current, c.previous);
        EXPECT_EQ(check.pass, c.pass);
        if (c.pass)
        {
            EXPECT_NEAR(check.overshoot, c.overshoot, 1e-5f);
        }
    }
    transition.m_HasExitTime = false;
    EXPECT_FALSE(CheckTransition(transition, nullptr, nullptr, 1.0f, 0.0f).pass)
        << "neither an exit time nor a condition: never";
}

TEST_F(ControllerPlayableTest, AControllerWithoutAConstantIsRefusedOnce)
{
    AnimatorController& empty = *static_cast<AnimatorController*>(
        ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    empty.SetName("empty");
    PlayableGraph* graph = NewGraph(&output);
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    ScopedLogCapture log;
    node->SetController(&empty);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(
        "The Animator Controller (empty) you have used is not valid. Animations will not play"));
    EXPECT_FALSE(node->IsInitialized());
    float value = 1.0f;
    EXPECT_EQ(node->GetFloat(Hash("Speed"), value), kParameterNotInitialized);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(node->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(log.Count(), 1u) << "the layer weight of layer 0 warns of nothing";
    node->SetController(nullptr);
    DeleteObjectAndFree(&empty);
}
// Script code reaches the controller playable through its handle: parameters by id with their
// refusals reported by hash, layers, play requests and state queries. A handle of another
// playable reads as zero and false and changes nothing; so does a stale or null one in the
// parameter calls and the layer count, which check no handle, while the other calls raise.
TEST_F(ControllerPlayableTest, ScriptCallsReachTheControllerPlayableThroughItsHandle)
{
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    RegisterPlayableInternalCalls();
    const auto call = [&](const char* name)
    {
        const void* function = table.Find(
            (std::string("VeltaEngine.Experimental.Director.AnimatorControllerPlayable::") + name)
                .c_str());
        EXPECT_NE(function, nullptr) << name;
        return function;
    };
    using Handle = const PlayableHandle*;
    const auto setFloat =
        reinterpret_cast<void (*)(Handle, std::int32_t, float)>(call("INTERNAL_CALL_SetFloatID"));
    const auto getFloat =
        reinterpret_cast<float (*)(Handle, std::int32_t)>(call("INTERNAL_CALL_GetFloatID"));
    const auto getBool =
        reinterpret_cast<bool (*)(Handle, std::int32_t)>(call("INTERNAL_CALL_GetBoolID"));
    const auto setTrigger =
        reinterpret_cast<void (*)(Handle, std::int32_t)>(call("INTERNAL_CALL_SetTriggerID"));
    const auto layerCount =
        reinterpret_cast<std::int32_t (*)(Handle)>(call("INTERNAL_CALL_GetLayerCountInternal"));
    const auto parameterCount =
        reinterpret_cast<std::int32_t (*)(Handle)>(call("INTERNAL_CALL_GetParameterCountInternal"));
    const auto hasState = reinterpret_cast<bool (*)(Handle, std::int32_t, std::int32_t)>(
        call("INTERNAL_CALL_HasStateInternal"));
    const auto play = reinterpret_cast<void (*)(Handle, std::int32_t, std::int32_t, float)>(
        call("INTERNAL_CALL_PlayInternal"));
    const auto current = reinterpret_cast<ScriptAnimatorStateInfo (*)(Handle, std::int32_t)>(
        call("INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal"));
    const auto crossFade =
        reinterpret_cast<void (*)(Handle, std::int32_t, float, std::int32_t, float)>(
            call("INTERNAL_CALL_CrossFadeInternal"));
    const auto transition =
        reinterpret_cast<ScriptAnimatorTransitionInfo (*)(Handle, std::int32_t)>(
            call("INTERNAL_CALL_GetAnimatorTransitionInfoInternal"));
    const auto clipCount = reinterpret_cast<std::int32_t (*)(Handle, std::int32_t, bool)>(
        call("INTERNAL_CALL_GetAnimatorClipInfoCountInternal"));
    const auto curveDriven =
        reinterpret_cast<bool (*)(Handle, std::int32_t)>(call("INTERNAL_CALL_IsParameterControlledByCurveID"));

    MakePlayable();
    const PlayableHandle handle = playable->GetHandle();
    const auto id = [](const char* name) { return static_cast<std::int32_t>(Hash(name)); };
    setFloat(&handle, id("Speed"), 0.25f);
    EXPECT_EQ(getFloat(&handle, id("Speed")), 0.25f);
    setTrigger(&handle, id("Jump"));
    EXPECT_TRUE(getBool(&handle, id("Jump")));
    {
        ScopedLogCapture log;
        setFloat(&handle, 7, 1.0f);
        EXPECT_EQ(getFloat(&handle, id("Jump")), 0.0f) << "a trigger read as a float gives 0";
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].message.find("Parameter 'Hash 7' does not exist."), 0u);
    }
    EXPECT_EQ(layerCount(&handle), 1);
    EXPECT_EQ(parameterCount(&handle), 3);
    EXPECT_TRUE(hasState(&handle, 0, id("Run")));
    setTrigger(&handle, 0); // no parameter: reported, nothing set
    play(&handle, id("Run"), 0, 0.5f);
    Frame();
    EXPECT_EQ(static_cast<std::uint32_t>(current(&handle, 0).nameHash), Hash("Run"));
    EXPECT_NEAR(current(&handle, 0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_EQ(clipCount(&handle, 0, true), 1);
    EXPECT_EQ(transition(&handle, 0).normalizedTime, 0.0f);
    crossFade(&handle, id("Idle"), 0.5f, 0, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(clipCount(&handle, 0, false), 1);
    EXPECT_GT(transition(&handle, 0).normalizedTime, 0.0f);
    EXPECT_LT(transition(&handle, 0).normalizedTime, 1.0f);

    const PlayableHandle other =
        output->GetGraph()->CreatePlayable<AnimationMixerPlayable>()->GetHandle();
    PlayableHandle staleCopy = handle;
    staleCopy.version += 1;
    const PlayableHandle stale = staleCopy;
    for (const PlayableHandle* refused :
         {&other, &stale, static_cast<const PlayableHandle*>(nullptr)})
    {
        setFloat(refused, id("Speed"), 9.0f);
        EXPECT_EQ(getFloat(refused, id("Speed")), 0.0f);
        EXPECT_EQ(layerCount(refused), 0);
    }
    EXPECT_FALSE(hasState(&other, 0, id("Run")));
    EXPECT_EQ(current(&other, 0).nameHash, 0);
    EXPECT_EQ(clipCount(&other, 0, true), 0);
    EXPECT_EQ(transition(&other, 0).normalizedTime, 0.0f);
    for (const auto& [refused, exception] :
         {std::pair{&stale, "InvalidOperationException"},
          std::pair{static_cast<const PlayableHandle*>(nullptr), "ArgumentNullException"}})
    {
        EXPECT_EQ(RaisedBy([&] { hasState(refused, 0, id("Run")); }).first, exception);
        EXPECT_EQ(RaisedBy([&] { current(refused, 0); }).first, exception);
        EXPECT_EQ(RaisedBy([&] { clipCount(refused, 0, true); }).first, exception);
        EXPECT_EQ(RaisedBy([&] { play(refused, id("Idle"), 0, 0.0f); }).first, exception);
    }
    EXPECT_EQ(getFloat(&handle, id("Speed")), 0.25f);

    // The curve query: true only for a curve-driven parameter; a missing one is reported, and so
    // is every parameter call on a playable without controller.
    EXPECT_FALSE(curveDriven(&handle, id("Speed")));
    playable->SetParameterCurveDriven(Hash("Speed"), true);
    EXPECT_TRUE(curveDriven(&handle, id("Speed")));
    ScopedLogCapture log;
    EXPECT_FALSE(curveDriven(&handle, 7));
    EXPECT_TRUE(log.Contains("Parameter 'Hash 7' does not exist."));
    playable->SetController(nullptr);
    EXPECT_FALSE(curveDriven(&handle, id("Speed")));
    EXPECT_EQ(getFloat(&handle, id("Speed")), 0.0f);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.Entries()[2].message.find("Animator has not been initialized."), 0u);
}

// The clip list of a layer fills the caller's list in place (its array kept when long enough, the
// count set and the version stepped once); a handle of another playable empties it, a stale one
// raises. The parameters become
// records made without a constructor, their fields written by name.
TEST_F(ControllerPlayableTest, ScriptListsAndRecordsAreFilledFromThePlayable)
{
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    RegisterPlayableInternalCalls();
    const auto clipInfos = reinterpret_cast<void (*)(ScriptingObject*, const PlayableHandle*, std::int32_t, bool,
                                                     ScriptingObject*)>(
        table.Find("VeltaEngine.Experimental.Director.AnimatorControllerPlayable::"
                   "INTERNAL_CALL_GetAnimatorClipInfoInternal"));
    ASSERT_NE(clipInfos, nullptr);
    ASSERT_NE(table.Find("VeltaEngine.Experimental.Director.AnimatorControllerPlayable::"
                         "INTERNAL_CALL_GetParametersArrayInternal"),
              nullptr);

    MakePlayable();
    const PlayableHandle handle = playable->GetHandle();
    playable->RequestState(0, Hash("Run"), false, 0.0f, 0.0f, 0.0f);
    Frame();
    // A list of 8-byte values, the size of a clip record, with room for four.
    Quenix::Ref<Quenix::ListObject<std::int64_t>> list = Quenix::New<Quenix::ListObject<std::int64_t>>();
    list->_items = Quenix::Array<std::int64_t>::New(4);
    list->_size = 3;
    ScriptingObject* const items = ScriptingListItems(list.Get());
    clipInfos(nullptr, &handle, 0, true, list.Get());
    EXPECT_EQ(ScriptingListCount(list.Get()), 1);
    EXPECT_EQ(list->_version, 1);
    EXPECT_EQ(ScriptingListItems(list.Get()), items) << "an array long enough is kept";
    ScriptAnimatorClipInfo first{};
    std::memcpy(&first, ScriptingListData(list.Get()), sizeof first);
    EXPECT_EQ(first.clipInstanceId, run->GetInstanceID());
    EXPECT_FLOAT_EQ(first.weight, 1.0f);

    PlayableHandle stale = handle;
    stale.version += 1;
    EXPECT_EQ(RaisedBy([&] { clipInfos(nullptr, &stale, 0, true, list.Get()); }).first, "InvalidOperationException");
    EXPECT_EQ(ScriptingListCount(list.Get()), 1) << "a refused handle leaves the list alone";
    const PlayableHandle other = output->GetGraph()->CreatePlayable<AnimationMixerPlayable>()->GetHandle();
    clipInfos(nullptr, &other, 0, true, list.Get());
    EXPECT_EQ(ScriptingListCount(list.Get()), 0);
    EXPECT_EQ(list->_version, 2);
    clipInfos(nullptr, &handle, 0, true, nullptr); // a null list is left alone

    const ScriptingObjectPtr array =
        NewScriptAnimatorControllerParameterArray(&Game::ParameterRecord::StaticClass(), playable->GetParameters());
    ASSERT_EQ(ScriptingArrayLength(array.Get()), 3);
    const auto* speed = static_cast<Game::ParameterRecord*>(ScriptingArrayGetReference(array.Get(), 0));
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->name == Quenix::String::FromUtf8("Speed"));
    EXPECT_EQ(speed->type, static_cast<std::int32_t>(kFloatValueType));
    EXPECT_EQ(speed->defaultFloat, 0.0f) << "the default, not the value set since";
    const auto* jump = static_cast<Game::ParameterRecord*>(ScriptingArrayGetReference(array.Get(), 1));
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(jump->name == Quenix::String::FromUtf8("Jump"));
    EXPECT_EQ(jump->type, static_cast<std::int32_t>(kTriggerValueType));
    const auto* flag = static_cast<Game::ParameterRecord*>(ScriptingArrayGetReference(array.Get(), 2));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->type, static_cast<std::int32_t>(kBoolValueType));
    EXPECT_TRUE(flag->defaultBool);
    EXPECT_EQ(ScriptingArrayLength(NewScriptAnimatorControllerParameterArray(&Game::ParameterRecord::StaticClass(), {})
                                       .Get()),
              0);
}
} // namespace
