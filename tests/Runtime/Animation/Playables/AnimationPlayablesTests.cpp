#include "AnimationPlayableFixture.h"

#include "Runtime/Animation/AnimatorOutputRecord.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "tests/Support/RaisedScriptException.h"

#include <cstring>

namespace
{
using kinetra::float4;

struct Tree
{
    PlayableGraph* graph = nullptr;
    AnimationPlayableOutput* output = nullptr;
    AnimationMixerPlayable* mixer = nullptr;
    AnimationClipPlayable* first = nullptr;
    AnimationClipPlayable* second = nullptr;
};

class AnimationPlayablesTest : public AnimationPlayableTest
{
protected:
    Tree MixerTree(float firstWeight, float secondWeight)
    {
        Tree tree;
        tree.graph = NewGraph(&tree.output);
        tree.mixer = tree.graph->CreatePlayable<AnimationMixerPlayable>();
        tree.first = tree.graph->CreatePlayable<AnimationClipPlayable>(walk);
        tree.second = tree.graph->CreatePlayable<AnimationClipPlayable>(run);
        EXPECT_TRUE(ConnectPlayables(tree.first, tree.mixer, 0, -1));
        EXPECT_TRUE(ConnectPlayables(tree.second, tree.mixer, 0, -1));
        tree.mixer->SetInputWeight(0, firstWeight);
        tree.mixer->SetInputWeight(1, secondWeight);
        EXPECT_TRUE(tree.output->SetSourcePlayable(tree.mixer));
        return tree;
    }

    const kinetra::PlayableEvaluationBuffer& EvaluateAt(AnimationTreeEvaluator& evaluator, Tree& tree, double time)
    {
        for (AnimationClipPlayable* clip : {tree.first, tree.second})
            if (clip != nullptr)
                clip->SetTime(time);
        tree.output->SetTarget(&evaluator);
        evaluator.Evaluate(*tree.output, 0.0f);
        return *evaluator.GetResult();
    }
};

TEST_F(AnimationPlayablesTest, AClipPlayableWritesItsSampledCurves)
{
    AnimationPlayableOutput* output = nullptr;
    NewGraph(&output);
    auto* clip = output->GetGraph()->CreatePlayable<AnimationClipPlayable>(walk);
    output->SetSourcePlayable(clip);
    AnimationTreeEvaluator evaluator(context);
    output->SetTarget(&evaluator);
    struct Case
    {
        double localTime;
        float clipTime; // the clip loops
    };
    for (const Case& c : {Case{0.25, 0.25f}, Case{0.5, 0.5f}, Case{2.75, 0.75f}})
    {
        clip->SetTime(c.localTime);
        evaluator.Evaluate(*output, 0.0f);
        const kinetra::PlayableEvaluationBuffer& result = *evaluator.GetResult();
        ExpectNear4(result.values->m_PositionValues[0], PositionAt(walkLines, c.clipTime), 1e-5f);
        ExpectNear4(result.values->m_QuaternionValues[0], RotationAt(walkLines, c.clipTime), 1e-4f);
        EXPECT_NEAR(result.values->m_FloatValues[0], FloatAt(walkLines, c.clipTime), 1e-5f);
        EXPECT_EQ(result.values->m_FloatValues[1], -5.0f) << "not animated: the default";
    }
    // Half way the x angle is 90 degrees.
    clip->SetTime(0.5);
    evaluator.Evaluate(*output, 0.0f);
    const float4 expected = kinetra::QuaternionFromEuler({90.0f, 1.5f, 1.5f}, 0);
    ExpectNear4(evaluator.GetResult()->values->m_QuaternionValues[0], expected, 1e-4f);
    EXPECT_TRUE(output->IsBound());
    EXPECT_EQ(evaluator.GetBoundOutputs().size(), 1u);
}

TEST_F(AnimationPlayablesTest, AMixerForms_TheWeightedSumOfItsClips)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree = MixerTree(0.25f, 0.75f);
    for (float t : {0.2f, 0.6f})
    {
        const kinetra::PlayableEvaluationBuffer& result = EvaluateAt(evaluator, tree, t);
        const float4 position = 0.25f * PositionAt(walkLines, t) + 0.75f * PositionAt(runLines, t);
        ExpectNear4(result.values->m_PositionValues[0], position, 1e-5f);
        // Float 0 only the walk drives; the rest of the weight goes to the default.
        EXPECT_NEAR(result.values->m_FloatValues[0], 0.25f * FloatAt(walkLines, t) + 0.75f * 5.0f, 1e-5f);
        EXPECT_NEAR(result.values->m_FloatValues[1], 0.75f * FloatAt(runLines, t) + 0.25f * -5.0f, 1e-5f);
        const float4 rotation = kinetra::QuatNormalize(0.25f * RotationAt(walkLines, t) +
                                                       0.75f * kinetra::kQuaternionIdentity);
        ExpectNear4(result.values->m_QuaternionValues[0], rotation, 1e-4f);
    }
}

TEST_F(AnimationPlayablesTest, MixerPathsByWeight)
{
    struct Case
    {
        float first, second;
        float expectedFloat1; // at t = 0.5: run gives 4, the default is -5
    };
    const Case cases[] = {
        {0.0f, 1.0f, 4.0f},          // pass-through
        {0.0f, 0.5f, 0.5f * 4 - 2.5f}, // half blended with the default
        {0.0f, 0.0f, -5.0f},         // nothing weighted: all defaults
    };
    for (const Case& c : cases)
    {
        AnimationTreeEvaluator evaluator(context);
        Tree tree = MixerTree(c.first, c.second);
        const kinetra::PlayableEvaluationBuffer& result = EvaluateAt(evaluator, tree, 0.5);
        EXPECT_NEAR(result.values->m_FloatValues[1], c.expectedFloat1, 1e-5f) << c.second;
        tree.output->SetTarget(nullptr);
    }
}

// A generic playable between the mixer and a clip is stepped through by its port 0.
class GenericPlayable : public Playable
{
public:
    GenericPlayable() : Playable(1) {}
};

TEST_F(AnimationPlayablesTest, NonAnimationNodesAreTransparent)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree;
    tree.graph = NewGraph(&tree.output);
    tree.mixer = tree.graph->CreatePlayable<AnimationMixerPlayable>();
    auto* between = tree.graph->CreatePlayable<GenericPlayable>();
    tree.second = tree.graph->CreatePlayable<AnimationClipPlayable>(run);
    ConnectPlayables(tree.second, between, 0, -1);
    ConnectPlayables(between, tree.mixer, 0, -1);
    tree.output->SetSourcePlayable(tree.mixer);
    const kinetra::PlayableEvaluationBuffer& result = EvaluateAt(evaluator, tree, 0.5);
    EXPECT_NEAR(result.values->m_FloatValues[1], 4.0f, 1e-5f);
    EXPECT_TRUE(tree.mixer->NeedsRebind() == false) << "the reset after the bind cleared the flags";
    ConnectPlayables(nullptr, tree.mixer, 0, -1);
    EXPECT_TRUE(tree.mixer->NeedsRebind());
}

TEST_F(AnimationPlayablesTest, AClipWithoutDataLeavesItsValuesToTheDefaults)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree;
    tree.graph = NewGraph(&tree.output);
    tree.first = tree.graph->CreatePlayable<AnimationClipPlayable>(nullptr);
    tree.output->SetSourcePlayable(tree.first);
    const kinetra::PlayableEvaluationBuffer& result = EvaluateAt(evaluator, tree, 0.5);
    ExpectNear4(result.values->m_PositionValues[0], {10, 20, 30, 0}, 0.0f);
    EXPECT_EQ(result.values->m_FloatValues[0], 5.0f);
    EXPECT_EQ(result.presence->m_FloatValues[0], 1) << "after the finish: marks what nobody wrote";

    // The same clip set again does not dirty the bindings; another does.
    tree.first->SetClip(walk);
    evaluator.Evaluate(*tree.output, 0.0f);
    EXPECT_FALSE(tree.first->BindingsDirty());
    tree.first->SetClip(walk);
    EXPECT_FALSE(tree.first->BindingsDirty());
    tree.first->SetClip(run);
    EXPECT_TRUE(tree.first->BindingsDirty());
}

TEST_F(AnimationPlayablesTest, AStandaloneClipAsksForTheEnterMessageOnItsFirstAdvance)
{
    AnimationClipPlayable clip(walk);
    clip.AdvanceTime(0.0);
    EXPECT_EQ(clip.GetPendingStateMessages(), AnimationClipPlayable::kNoPendingMessages);
    clip.AdvanceTime(0.1);
    EXPECT_EQ(clip.GetPendingStateMessages(), 1u);
    clip.AdvanceTime(0.1);
    EXPECT_EQ(clip.GetPendingStateMessages(), AnimationClipPlayable::kNoPendingMessages);
}

TEST_F(AnimationPlayablesTest, LayersOverrideWhatTheyDriveByTheirWeight)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree;
    tree.graph = NewGraph(&tree.output);
    auto* layers = tree.graph->CreatePlayable<AnimationLayerMixerPlayable>();
    tree.first = tree.graph->CreatePlayable<AnimationClipPlayable>(walk);
    tree.second = tree.graph->CreatePlayable<AnimationClipPlayable>(run);
    ConnectPlayables(tree.first, layers, 0, -1);
    ConnectPlayables(tree.second, layers, 0, -1);
    layers->SetInputWeight(1, 0.5f);
    EXPECT_EQ(layers->GetLayer(1)->weight, 0.5f);
    tree.output->SetSourcePlayable(layers);
    const float t = 0.4f;
    const kinetra::PlayableEvaluationBuffer& result = EvaluateAt(evaluator, tree, t);
    ExpectNear4(result.values->m_PositionValues[0],
                PositionAt(walkLines, t) + 0.5f * (PositionAt(runLines, t) - PositionAt(walkLines, t)), 1e-5f);
    EXPECT_NEAR(result.values->m_FloatValues[0], FloatAt(walkLines, t), 1e-5f) << "only the base layer drives it";
    EXPECT_NEAR(result.values->m_FloatValues[1], -5.0f + 0.5f * (FloatAt(runLines, t) + 5.0f), 1e-5f);

    // An additive layer adds its weighted values to the base.
    layers->SetLayerAdditive(1, true);
    const kinetra::PlayableEvaluationBuffer& added = EvaluateAt(evaluator, tree, t);
    ExpectNear4(added.values->m_PositionValues[0], PositionAt(walkLines, t) + 0.5f * PositionAt(runLines, t), 1e-5f);
}

TEST_F(AnimationPlayablesTest, APosePlayableHoldsTheCapturedPose)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree;
    tree.graph = NewGraph(&tree.output);
    auto* pose = tree.graph->CreatePlayable<AnimationPosePlayable>();
    tree.output->SetSourcePlayable(pose);
    tree.output->SetTarget(&evaluator);
    evaluator.Evaluate(*tree.output, 0.0f);

    kinetra::PlayableEvaluationBuffer* captured = kinetra::CreatePlayableEvaluationBuffer(
        *set->valueConstant, false, false, true, allocator);
    kinetra::FillValuePresenceMask(*captured->presence, 1);
    captured->values->m_FloatValues[0] = 42.0f;
    captured->values->m_PositionValues[0] = {1, 2, 3, 0};
    pose->RequestCapture();
    pose->ResetState(context, *captured);
    EXPECT_FALSE(pose->CapturePending());
    evaluator.Evaluate(*tree.output, 0.0f);
    EXPECT_EQ(evaluator.GetResult()->values->m_FloatValues[0], 42.0f);
    ExpectNear4(evaluator.GetResult()->values->m_PositionValues[0], {1, 2, 3, 0}, 0.0f);
    kinetra::DestroyPlayableEvaluationBuffer(captured, allocator);
}

TEST_F(AnimationPlayablesTest, OutputsAskForTheTwoPassesInTheTargetsPhases)
{
    AnimationTreeEvaluator evaluator(context);
    AnimationPlayableOutput* output = nullptr;
    NewGraph(&output);
    output->SetTarget(&evaluator);
    struct Case
    {
        int updateMode;
        int first, second;
    };
    // Outside play mode every mode runs in phases 2 and 5.
    for (const Case& c : {Case{kAnimatorUpdateNormal, 2, 5}, Case{kAnimatorUpdateAnimatePhysics, 2, 5}})
    {
        evaluator.SetUpdateMode(c.updateMode);
        std::vector<PlayableProcessRequest> requests;
        output->CollectProcessCallbacks(requests);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0], PlayableProcessRequest(&RunAnimationFirstPass, c.first));
        EXPECT_EQ(requests[1], PlayableProcessRequest(&RunAnimationSecondPass, c.second));
    }
}

// The same graphs evaluated with the first pass in jobs and on the calling thread give the
// same bits.
TEST_F(AnimationPlayablesTest, JobsAndTheMainThreadGiveIdenticalPoses)
{
    constexpr int kGraphs = 12;
    auto runFrames = [&](bool jobs) {
        if (jobs)
            CreateJobQueue("Animation test jobs", "Animation worker", 3);
        std::vector<std::unique_ptr<AnimationTreeEvaluator>> evaluators;
        DirectorManager& manager = GetDirectorManager();
        for (int i = 0; i < kGraphs; ++i)
        {
            Tree tree = MixerTree(0.25f + 0.05f * i, 0.75f);
            tree.first->SetSpeed(1.0 + 0.1 * i);
            evaluators.push_back(std::make_unique<AnimationTreeEvaluator>(context));
            tree.output->SetTarget(evaluators.back().get());
            tree.graph->Play();
        }
        manager.ProcessGraphOperations();
        for (int frame = 0; frame < 4; ++frame)
        {
            manager.UpdateFrameTime(1.0f / 30.0f, 1.0f / 30.0f);
            manager.RunUpdatePhase(2);
            manager.RunUpdatePhase(5);
        }
        std::vector<float> bits;
        for (const auto& evaluator : evaluators)
        {
            const kinetra::ValueArray& values = *evaluator->GetResult()->values;
            for (float v : {values.m_PositionValues[0].x, values.m_PositionValues[0].y, values.m_QuaternionValues[0].x,
                            values.m_QuaternionValues[0].w, values.m_FloatValues[0], values.m_FloatValues[1]})
                bits.push_back(v);
        }
        evaluators.clear();
        DestroyDirectorManagerInstance();
        if (jobs)
            DestroyJobQueue();
        return bits;
    };
    const std::vector<float> inJobs = runFrames(true);
    const std::vector<float> onMain = runFrames(false);
    ASSERT_EQ(inJobs.size(), onMain.size());
    EXPECT_EQ(std::memcmp(inJobs.data(), onMain.data(), inJobs.size() * sizeof(float)), 0);
    EXPECT_NE(inJobs[0], 0.0f) << "the graphs did evaluate";
}
} // namespace

namespace
{
class HumanoidPlayablesTest : public AnimationPlayablesTest
{
protected:
    void SetUp() override
    {
        AnimationPlayablesTest::SetUp();
        // Both clips drive the left upper leg's first muscle with their float line and the
        // motion's x with their position's x line; the motion moves one metre per loop.
        for (int slot = 0; slot < 2; ++slot)
        {
            auto* muscle = const_cast<kinetra::ClipMuscleConstant*>(entriesTable[static_cast<std::size_t>(slot)].constant);
            const kinetra::ClipBindings& bindings = set->bindings[slot];
            muscle->m_IndexArray[kinetra::kFirstMuscleSlot + 21] = bindings.floatCurve[slot];
            muscle->m_IndexArray[kinetra::kMotionSlot] = bindings.positionCurve[0];
            muscle->m_ValueArrayDelta.Set(deltas[slot]);
            muscle->m_ValueArrayDeltaCount = 8;
        }
        deltas[0][bindings0PositionCurve()] = {0.0f, 1.0f};
        context.isHuman = true;
        context.hasRootMotion = true;
    }
    void TearDown() override
    {
        for (std::size_t slot = 0; slot < 2; ++slot)
            const_cast<kinetra::ClipMuscleConstant*>(entriesTable[slot].constant)->m_ValueArrayDelta.Set(nullptr);
        AnimationPlayablesTest::TearDown();
    }
    std::size_t bindings0PositionCurve() const { return static_cast<std::size_t>(set->bindings[0].positionCurve[0]); }

    kinetra::ValueDelta deltas[2][8] = {};
};

TEST_F(HumanoidPlayablesTest, AMixerBlendsTheClipsHumanPosesAndRootMotion)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree = MixerTree(0.25f, 0.75f);
    for (AnimationClipPlayable* clip : {tree.first, tree.second})
        clip->SetTime(0.4);
    tree.output->SetTarget(&evaluator);
    for (AnimationClipPlayable* clip : {tree.first, tree.second})
        clip->SetTime(0.5);
    evaluator.Evaluate(*tree.output, 0.1f);
    const kinetra::PlayableEvaluationBuffer& result = *evaluator.GetResult();
    ASSERT_NE(result.humanPose, nullptr);
    EXPECT_TRUE(result.humanValid);
    EXPECT_NEAR(result.humanPose->m_DoFArray[21], 0.25f * FloatAt(walkLines, 0.5f) + 0.75f * FloatAt(runLines, 0.5f),
                1e-5f);
    ASSERT_NE(result.motion, nullptr);
    const float walkStep = PositionAt(walkLines, 0.5f).x - PositionAt(walkLines, 0.4f).x;
    const float runStep = PositionAt(runLines, 0.5f).x - PositionAt(runLines, 0.4f).x;
    EXPECT_NEAR(kinetra::MotionFrameDisplacement(*result.motion).x, 0.25f * walkStep + 0.75f * runStep, 1e-5f);
}

TEST_F(HumanoidPlayablesTest, RootMotionMovesOnByTheClipsDeltaAcrossTheLoop)
{
    AnimationPlayableOutput* output = nullptr;
    NewGraph(&output);
    auto* clip = output->GetGraph()->CreatePlayable<AnimationClipPlayable>(walk);
    output->SetSourcePlayable(clip);
    AnimationTreeEvaluator evaluator(context);
    output->SetTarget(&evaluator);
    clip->SetTime(0.9);
    clip->SetTime(1.1);
    evaluator.Evaluate(*output, 0.2f);
    // 0.1 m to the end of the loop, the loop's one metre carried over, 0.1 m into the next.
    EXPECT_NEAR(kinetra::MotionFrameDisplacement(*evaluator.GetResult()->motion).x, 0.2f, 1e-5f);
}
TEST_F(HumanoidPlayablesTest, HumanLayersOverrideOrAddByTheirWeight)
{
    AnimationTreeEvaluator evaluator(context);
    Tree tree;
    tree.graph = NewGraph(&tree.output);
    auto* layers = tree.graph->CreatePlayable<AnimationLayerMixerPlayable>();
    tree.first = tree.graph->CreatePlayable<AnimationClipPlayable>(walk);
    tree.second = tree.graph->CreatePlayable<AnimationClipPlayable>(run);
    ConnectPlayables(tree.first, layers, 0, -1);
    ConnectPlayables(tree.second, layers, 0, -1);
    layers->SetInputWeight(1, 0.5f);
    tree.output->SetSourcePlayable(layers);
    const float t = 0.4f;
    const float walkMuscle = FloatAt(walkLines, t), runMuscle = FloatAt(runLines, t);
    EXPECT_NEAR(EvaluateAt(evaluator, tree, t).humanPose->m_DoFArray[21], walkMuscle + 0.5f * (runMuscle - walkMuscle),
                1e-5f);
    // The additive layer's reference pose (its value deltas' starts) holds 0 for the muscle.
    layers->SetLayerAdditive(1, true);
    EXPECT_NEAR(EvaluateAt(evaluator, tree, t).humanPose->m_DoFArray[21], walkMuscle + 0.5f * runMuscle, 1e-5f);
}
// The script calls reach a clip playable through its handle (another kind of playable reads as
// -1); once the playable is destroyed the same handle is invalid and the calls raise.
TEST_F(AnimationPlayablesTest, ScriptCallsReachAClipPlayableOnlyWhileItsHandleIsLive)
{
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    RegisterPlayableInternalCalls();
    const auto call = [&](const char* name) {
        const void* function = table.Find((std::string("VeltaEngine.Experimental.Director.") + name).c_str());
        EXPECT_NE(function, nullptr) << name;
        return function;
    };
    const auto isValid = reinterpret_cast<bool (*)(const PlayableHandle*)>(call("PlayableHandle::INTERNAL_CALL_IsValidInternal"));
    const auto getSpeed =
        reinterpret_cast<float (*)(const PlayableHandle*)>(call("AnimationClipPlayable::INTERNAL_CALL_GetSpeed"));
    const auto setSpeed =
        reinterpret_cast<void (*)(const PlayableHandle*, float)>(call("AnimationClipPlayable::INTERNAL_CALL_SetSpeed"));
    const auto setFootIK = reinterpret_cast<void (*)(const PlayableHandle*, bool)>(
        call("AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIK"));
    const auto getOffset = reinterpret_cast<bool (*)(const PlayableHandle*)>(
        call("AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffset"));
    const auto setOffset = reinterpret_cast<void (*)(const PlayableHandle*, bool)>(
        call("AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffset"));

    AnimationPlayableOutput* output = nullptr;
    PlayableGraph* graph = NewGraph(&output);
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(walk);
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    const PlayableHandle handle = clip->GetHandle();
    EXPECT_TRUE(isValid(&handle));
    setSpeed(&handle, 2.5f);
    EXPECT_EQ(getSpeed(&handle), 2.5f);
    EXPECT_EQ(clip->GetSpeed(), 2.5);
    setFootIK(&handle, false);
    EXPECT_FALSE(clip->GetApplyFootIK());
    setOffset(&handle, true);
    EXPECT_TRUE(getOffset(&handle));
    const PlayableHandle mixerHandle = mixer->GetHandle();
    EXPECT_EQ(getSpeed(&mixerHandle), -1.0f) << "not a clip playable";

    graph->DestroyPlayable(handle);
    graph->FlushDestroyedPlayables();
    EXPECT_FALSE(isValid(&handle));
    EXPECT_EQ(RaisedBy([&] { getSpeed(&handle); }).first, "InvalidOperationException");
    EXPECT_EQ(RaisedBy([&] { getOffset(&handle); }).first, "InvalidOperationException");
    EXPECT_EQ(RaisedBy([&] { setSpeed(&handle, 4.0f); }).first, "InvalidOperationException");
    EXPECT_FALSE(isValid(nullptr));
}
} // namespace

namespace
{
// Current and next state mixers each hold one clip and a trailing input; the pose playable
// sits at port 2.
TEST_F(AnimationPlayablesTest, AStateMachineMixerRearrangesForInterruptionsAndCompletions)
{
    AnimationPlayableOutput* output = nullptr;
    PlayableGraph* graph = NewGraph(&output);
    auto* machine = graph->CreatePlayable<AnimationStateMachineMixerPlayable>();
    auto* current = graph->CreatePlayable<AnimationMixerPlayable>();
    auto* next = graph->CreatePlayable<AnimationMixerPlayable>();
    auto* pose = graph->CreatePlayable<AnimationPosePlayable>();
    auto* walking = graph->CreatePlayable<AnimationClipPlayable>(walk);
    auto* running = graph->CreatePlayable<AnimationClipPlayable>(run);
    ConnectPlayables(walking, current, 0, -1);
    ConnectPlayables(nullptr, current, 0, -1);
    ConnectPlayables(running, next, 0, -1);
    ConnectPlayables(nullptr, next, 0, -1);
    for (Playable* input : {static_cast<Playable*>(current), static_cast<Playable*>(next),
                            static_cast<Playable*>(pose)})
        ASSERT_TRUE(ConnectPlayables(input, machine, 0, -1));
    current->SetInputWeight(0, 1.0f);
    machine->SetInputWeight(1, 0.4f);
    EXPECT_EQ(machine->GetStateMixer(0), next) << "side 0 reads port 1";
    EXPECT_EQ(machine->GetPosePlayable(), pose);

    machine->UpdateArrangement(true, true);
    EXPECT_EQ(machine->GetPosePort(), 0);
    EXPECT_EQ(machine->GetInput(0), pose);
    EXPECT_EQ(machine->GetInput(2), current);
    EXPECT_TRUE(pose->GetHeldFootIK());
    EXPECT_EQ(machine->GetInputWeight(2), 0.0f);
    EXPECT_FALSE(machine->HasFlag(Playable::kFlagConnectionsChanged)) << "no rebind for a rearrangement";

    machine->UpdateArrangement(true, true); // already interrupted: nothing
    EXPECT_EQ(machine->GetInput(0), pose);

    machine->UpdateArrangement(false, false);
    EXPECT_EQ(machine->GetPosePort(), 2);
    EXPECT_EQ(machine->GetInput(0), next);
    EXPECT_EQ(machine->GetInput(1), current);
    EXPECT_EQ(machine->GetInput(2), pose);
    EXPECT_FALSE(pose->GetHeldFootIK());

    // A completion in the normal arrangement swaps the states; the old one lets its clips go.
    machine->CompleteTransition();
    EXPECT_EQ(machine->GetInput(0), current);
    EXPECT_EQ(machine->GetInput(1), next);
    EXPECT_EQ(running->GetClip(), nullptr);
    EXPECT_EQ(next->GetInputWeight(0), 0.0f);
    EXPECT_EQ(walking->GetClip(), walk);
}
// An animator's output record finds the animation playable that feeds the output through
// playables of no category: by the output's port first, then by port 0; an empty or missing
// input finds none. The record lets go of an output whose graph is gone.
TEST_F(AnimationPlayablesTest, OutputRecordsReachThroughPassThroughPlayables)
{
    AnimationPlayableOutput* output = nullptr;
    PlayableGraph* graph = NewGraph(&output);
    auto* outer = graph->CreatePlayable<Playable>(kPlayableCategoryAny);
    auto* inner = graph->CreatePlayable<Playable>(kPlayableCategoryAny);
    auto* walking = graph->CreatePlayable<AnimationClipPlayable>(walk);
    auto* running = graph->CreatePlayable<AnimationClipPlayable>(run);
    ASSERT_TRUE(ConnectPlayables(walking, outer, 0, -1));
    ASSERT_TRUE(ConnectPlayables(inner, outer, 0, -1));
    ASSERT_TRUE(ConnectPlayables(running, inner, 0, -1));
    ASSERT_TRUE(output->SetSourcePlayable(outer));
    struct Case
    {
        int port;
        Playable* expected;
    };
    for (const Case& c : {Case{0, walking}, Case{1, running}, Case{2, nullptr}})
    {
        output->SetSourcePort(c.port);
        AnimatorOutputRecord record;
        AnimatorOutputRecord::Init(record, *output);
        EXPECT_EQ(record.port, c.port);
        EXPECT_EQ(record.source.Get(), c.expected) << "port " << c.port;
        EXPECT_EQ(AnimatorOutputRecord::Output(record), output);
    }

    OutputGroup group;
    OutputGroup::AddPlayable(group, *walking, 0.25f, running);
    OutputGroup::AddPlayable(group, *inner, 0.5f, running);
    OutputGroup::AddPlayable(group, *running, 1.0f, running);
    ASSERT_EQ(group.entries.size(), 3u);
    EXPECT_EQ(group.entries[0].playable.Get(), running) << "the controller playable comes first";
    EXPECT_EQ(group.entries[1].playable.Get(), walking);
    EXPECT_EQ(group.entries[2].weight, 0.5f);

    AnimatorOutputRecord record;
    AnimatorOutputRecord::Init(record, *output);
    GetDirectorManager().QueueDestroy(graph->GetHandle());
    GetDirectorManager().ProcessGraphOperations();
    EXPECT_EQ(AnimatorOutputRecord::Output(record), nullptr);
}
} // namespace
