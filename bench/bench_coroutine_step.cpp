// One coroutine step per behaviour per frame: 1,000 script coroutines that do a small body and
// `yield return null`, resumed by the frame-clock pass of the delayed-call manager, against
// 1,000 per-frame std::function callbacks doing the same body, each run by its own delayed call
// of a second manager's frame-clock pass and re-armed for the next frame, as an engine callback
// that runs once a frame is. Every timed iteration is one frame for both. The ratio is the
// coroutine frame's median time divided by the callbacks' (target: at most 4); the step counts
// are checked after the runs. A bare loop over the std::function objects is timed beside them
// for reference.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "bench/support/BehaviourWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int kCoroutineCount = 1000;
std::uint64_t g_ScriptSteps = 0;
std::uint64_t g_NativeSteps = 0;

struct Motion
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0.5f, 0.25f, -0.125f};

    [[gnu::always_inline]] void Step(std::uint64_t& steps)
    {
        for (int i = 0; i < 3; ++i)
            position[i] += velocity[i] * 0.016f;
        ++steps;
    }
};
} // namespace

namespace Bench
{
class Drifter : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(Drifter, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        for (;;)
        {
            co_yield nullptr;
            motion.Step(g_ScriptSteps);
        }
    }
    Motion motion;
};

const Quenix::ClassInfo& Drifter::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Drifter::Start>("Start")};
    static const ClassInfo info = DescribeClass<Drifter>("Bench", "Drifter", methods);
    return info;
}
} // namespace Bench

namespace
{
BehaviourWorld* g_World = nullptr;
std::vector<std::function<void()>> g_Callbacks;
std::vector<std::unique_ptr<Motion>> g_Motions;

void BM_CoroutineFrame(benchmark::State& state)
{
    DelayedCallManager& calls = g_World->DelayedCalls();
    for (auto _ : state)
    {
        g_World->AdvanceFrame(0.016);
        calls.Update(DelayedCallManager::kFromFrameClock);
    }
}

DelayedCallManager* g_CallbackCalls = nullptr;
constexpr std::int32_t kNextFrame = DelayedCallManager::kFromFrameClock | DelayedCallManager::kNotBeforeNextFrame;

std::int32_t RunCallbackOncePerFrame(Object* target, void* userData)
{
    g_CallbackCalls->AddCall(&RunCallbackOncePerFrame, target->GetInstanceID(), userData, nullptr, kNextFrame, 0.0f,
                             0.0f);
    (*static_cast<std::function<void()>*>(userData))();
    return 1;
}

void BM_StdFunctionFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_World->AdvanceFrame(0.016);
        g_CallbackCalls->Update(DelayedCallManager::kFromFrameClock);
    }
}

void BM_BareStdFunctionLoop(benchmark::State& state)
{
    std::uint64_t steps = g_NativeSteps;
    for (auto _ : state)
        for (const std::function<void()>& callback : g_Callbacks)
            callback();
    g_NativeSteps = steps;
}

BENCHMARK(BM_CoroutineFrame);
BENCHMARK(BM_StdFunctionFrame);
BENCHMARK(BM_BareStdFunctionLoop);
} // namespace

int main(int argc, char** argv)
{
    BehaviourWorld world({&Bench::Drifter::StaticClass()});
    g_World = &world;
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script world started", world.IsRunning());
    if (!world.IsRunning())
        return reporter.ExitCode();
    g_CallbackCalls = world.MakeDelayedCallManager();
    g_Callbacks.reserve(kCoroutineCount);
    for (int i = 0; i < kCoroutineCount; ++i)
    {
        QuenixBehaviour* behaviour = world.AddBehaviour("Drifter");
        g_Motions.push_back(std::make_unique<Motion>());
        Motion* motion = g_Motions.back().get();
        g_Callbacks.emplace_back([motion] { motion->Step(g_NativeSteps); });
        g_CallbackCalls->AddCall(&RunCallbackOncePerFrame, behaviour->GetInstanceID(), &g_Callbacks.back(), nullptr,
                                 kNextFrame, 0.0f, 0.0f);
    }
    // Start runs in the first pass and leaves each coroutine waiting for the next frame.
    world.AdvanceFrame(0.016);
    world.DelayedCalls().Update(DelayedCallManager::kFromFrameClock);
    reporter.CheckResult("every coroutine is waiting", world.DelayedCalls().CallCount() ==
                                                           static_cast<std::size_t>(kCoroutineCount));
    g_ScriptSteps = 0;

    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckResult("every frame stepped every coroutine once",
                         g_ScriptSteps != 0 && g_ScriptSteps % kCoroutineCount == 0);
    reporter.CheckResult("the baseline ran every callback once a frame",
                         g_NativeSteps != 0 && g_NativeSteps % kCoroutineCount == 0);
    std::printf("for reference: coroutine frame / bare std::function loop = %.1f\n",
                reporter.Ratio("BM_CoroutineFrame", "BM_BareStdFunctionLoop"));
    reporter.CheckAtMost("coroutine step: ratio_vs_std_function (coroutine frame time / callback frame time)",
                         reporter.Ratio("BM_CoroutineFrame", "BM_StdFunctionFrame"), 4.0);
    return reporter.ExitCode();
}
