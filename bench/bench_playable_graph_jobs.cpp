// 100 playable graphs, each a mixer of two looping clips feeding an animation output, on
// 30-bone generic skeletons (a position and a rotation per bone), evaluated frame by frame
// through the Director manager: with the job system, one job per graph and one job per
// output's evaluation, against the same graphs with every job run on the main thread:
// "speedup_vs_one_thread" (one-thread time / job time; target at least 0.6 x the worker count).
// After the runs both sides evaluate their graphs at the same times; their values must be
// the same bits.

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationTreeEvaluator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipBindings.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kGraphCount = 100;
constexpr int kBoneCount = 30;
constexpr int kKeyCount = 8;
constexpr int kCurvesPerBone = 7; // position x, y, z; rotation x, y, z, w
constexpr float kFrameStep = 1.0f / 60;

AnimationCurve KeyedCurve(int curve, float phase)
{
    std::vector<Keyframe> keys;
    for (int k = 0; k < kKeyCount; ++k)
    {
        const float time = static_cast<float>(k) / (kKeyCount - 1);
        const float value = std::sin(0.4f * curve + 2.1f * time + phase);
        keys.push_back({time, value, std::cos(0.4f * curve + phase), std::cos(0.4f * curve + phase)});
    }
    AnimationCurve result;
    result.AssignKeys(keys.data(), keys.data() + keys.size());
    return result;
}

struct World
{
    kinetra::memory::KinetraAllocator allocator{kMemAnimation};
    kinetra::ClipBindingSet* set = nullptr;
    kinetra::ValueArray* defaults = nullptr;
    AnimationClip* clips[2] = {};
    AnimationClipBindingEntry entries[2];
    AnimationPlayableEvaluationContext context;
    std::vector<std::unique_ptr<AnimationTreeEvaluator>> evaluators;
    std::vector<AnimationClipPlayable*> clipPlayables;

    World()
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAnimationClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();

        std::vector<kinetra::ValueConstant> values;
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            values.push_back({static_cast<std::uint32_t>(1000 + bone), kinetra::kPositionValueType,
                              static_cast<std::uint32_t>(bone)});
            values.push_back({static_cast<std::uint32_t>(2000 + bone), kinetra::kQuaternionValueType,
                              static_cast<std::uint32_t>(bone)});
        }
        set = kinetra::CreateClipBindingSet(2, allocator);
        set->valueConstant = kinetra::CloneValueArrayConstant(values.data(), static_cast<std::uint32_t>(values.size()),
                                                             allocator);
        defaults = kinetra::CreateValueArray(*set->valueConstant, allocator);
        for (int c = 0; c < 2; ++c)
            MakeClip(c);
        context.valueConstant = set->valueConstant;
        context.defaultValues = defaults;
        context.clips = entries;
        context.clipCount = 2;
    }

    void MakeClip(int slot)
    {
        auto* clip = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        clip->SetLegacy(false);
        kinetra::ClipMuscleConstant* muscle = kinetra::CreateClipMuscleConstant(clip->GetMuscleClipAllocator(), 0);
        std::vector<AnimationCurve> curves;
        for (int i = 0; i < kBoneCount * kCurvesPerBone; ++i)
            curves.push_back(KeyedCurve(i, 1.7f * slot));
        ClipCurveCompileInput input;
        for (const AnimationCurve& curve : curves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(ClipCurveForm::kStreamed);
        }
        std::vector<std::uint32_t> index;
        muscle->m_Clip.Set(CompileClipCurves(input, clip->GetMuscleClipAllocator(), index));
        muscle->m_LoopTime = true;
        clip->SetMuscleClip(muscle, 1 << 20);
        kinetra::ClipBindings& bindings = set->bindings[slot];
        kinetra::AllocateClipBindingArrays(bindings, *set->valueConstant, allocator);
        bindings.clip = muscle;
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            bindings.positionCurve[bone] = static_cast<std::int16_t>(index[bone * kCurvesPerBone]);
            bindings.quaternionCurve[bone] = static_cast<std::int16_t>(index[bone * kCurvesPerBone + 3]);
        }
        clips[slot] = clip;
        entries[slot] = {clip, muscle, &bindings, 0};
    }

    void BuildGraphs()
    {
        DirectorManager& manager = GetDirectorManager();
        for (int g = 0; g < kGraphCount; ++g)
        {
            PlayableGraph* graph = manager.CreateGraph();
            auto* output = graph->CreateOutput<AnimationPlayableOutput>(0u);
            auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
            for (int c = 0; c < 2; ++c)
            {
                auto* clip = graph->CreatePlayable<AnimationClipPlayable>(clips[c]);
                clip->SetSpeed(1.0 + 0.01 * g + 0.2 * c);
                ConnectPlayables(clip, mixer, 0, -1);
                clipPlayables.push_back(clip);
            }
            mixer->SetInputWeight(0, 0.4f);
            mixer->SetInputWeight(1, 0.6f);
            output->SetSourcePlayable(mixer);
            evaluators.push_back(std::make_unique<AnimationTreeEvaluator>(context));
            output->SetTarget(evaluators.back().get());
            graph->Play();
        }
        manager.ProcessGraphOperations();
    }

    static void Frame(float delta)
    {
        DirectorManager& manager = GetDirectorManager();
        manager.UpdateFrameTime(delta, delta);
        manager.RunUpdatePhase(2);
        manager.RunUpdatePhase(5);
    }

    // The values of every graph at fixed clip times.
    std::vector<float> Snapshot()
    {
        for (std::size_t i = 0; i < clipPlayables.size(); ++i)
            clipPlayables[i]->SetTime(0.013 * static_cast<double>(i));
        Frame(0.0f);
        std::vector<float> bits;
        for (const auto& evaluator : evaluators)
        {
            const kinetra::ValueArray& values = *evaluator->GetResult()->values;
            for (int bone = 0; bone < kBoneCount; ++bone)
            {
                bits.push_back(values.m_PositionValues[bone].y);
                bits.push_back(values.m_QuaternionValues[bone].w);
            }
        }
        return bits;
    }

    ~World()
    {
        evaluators.clear();
        DestroyDirectorManagerInstance();
        for (AnimationClip* clip : clips)
            DeleteObjectAndFree(clip);
        kinetra::DestroyValueArray(defaults, allocator);
        kinetra::DestroyClipBindingSet(set, allocator);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }
};

std::vector<float> s_JobBits;
std::vector<float> s_OneThreadBits;
int s_WorkerCount = 0;

void RunFrames(benchmark::State& state, std::vector<float>& bits)
{
    World world;
    world.BuildGraphs();
    if (GetDirectorManager().GetJobList(2).size() != kGraphCount)
        state.SkipWithError("the graphs are not job-safe");
    for (auto _ : state)
        World::Frame(kFrameStep);
    bits = world.Snapshot();
}

void BM_GraphsInJobs(benchmark::State& state)
{
    CreateJobQueue("Velta Job System", "Worker Thread", -1);
    s_WorkerCount = JobQueueThreadCount();
    RunFrames(state, s_JobBits);
    DestroyJobQueue();
}
BENCHMARK(BM_GraphsInJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphsOnOneThread(benchmark::State& state)
{
    RunFrames(state, s_OneThreadBits);
}
BENCHMARK(BM_GraphsOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RatioReporter reporter(RatioTime::Real);
    RatioRunOptions runOptions;
    runOptions.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    const double speedup = reporter.Ratio("BM_GraphsOnOneThread", "BM_GraphsInJobs");
    if (speedup > 0.0)
    {
        const bool same = !s_JobBits.empty() && s_JobBits.size() == s_OneThreadBits.size() &&
                          std::memcmp(s_JobBits.data(), s_OneThreadBits.data(), s_JobBits.size() * sizeof(float)) == 0;
        reporter.CheckResult("jobs and one thread give the same values", same);
        std::printf("workers: %d\n", s_WorkerCount);
    }
    reporter.CheckAtLeast("speedup_vs_one_thread", speedup, 0.6 * s_WorkerCount);
    return reporter.ExitCode();
}
