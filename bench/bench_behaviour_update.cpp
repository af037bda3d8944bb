// The Update pass over 1,000 script behaviours whose class has Update, against a loop of direct
// C++ virtual calls of the same Update on the same 1,000 script objects, so that both touch the
// same data and only the engine's dispatch differs. The body moves a position by a velocity and
// counts the call; the counts are checked after the runs. A second set of 1,000 behaviours
// whose class has no Update must add nothing to the pass: they are not in the update manager.
// The ratio is the pass's median time divided by the loop's (target: at most 3).
#include "Platform/Quenix/Describe.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "bench/support/BehaviourWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kBehaviourCount = 1000;
std::uint64_t g_ScriptCalls = 0;
std::uint64_t g_NativeCalls = 0;

struct Motion
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0.5f, 0.25f, -0.125f};

    [[gnu::always_inline]] void Step(std::uint64_t& calls)
    {
        for (int i = 0; i < 3; ++i)
            position[i] += velocity[i] * 0.016f;
        ++calls;
    }
};
} // namespace

namespace Bench
{
class Mover : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(Mover, VeltaEngine::QuenixBehaviour);

public:
    // Virtual, so that the baseline calls the same body through the object as C++ code would;
    // kept out of line, or the compiler guesses the target in the loop, inlines the body there
    // and the baseline makes no call at all.
    [[gnu::noinline]] virtual void Update() { motion.Step(g_ScriptCalls); }
    Motion motion;
};

const Quenix::ClassInfo& Mover::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Mover::Update>("Update")};
    static const ClassInfo info = DescribeClass<Mover>("Bench", "Mover", methods);
    return info;
}

// Has no Update: it must not join the pass.
class Idle : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(Idle, VeltaEngine::QuenixBehaviour);

public:
    void Start() {}
};

const Quenix::ClassInfo& Idle::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Idle::Start>("Start")};
    static const ClassInfo info = DescribeClass<Idle>("Bench", "Idle", methods);
    return info;
}
} // namespace Bench

namespace
{
std::vector<Bench::Mover*> g_Movers;

void BM_ScriptUpdatePass(benchmark::State& state)
{
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
}

void BM_VirtualCallLoop(benchmark::State& state)
{
    const std::uint64_t before = g_ScriptCalls;
    for (auto _ : state)
        for (Bench::Mover* mover : g_Movers)
        {
            benchmark::DoNotOptimize(mover);
            mover->Update();
        }
    g_NativeCalls += g_ScriptCalls - before;
    g_ScriptCalls = before;
}

BENCHMARK(BM_ScriptUpdatePass);
BENCHMARK(BM_VirtualCallLoop);
} // namespace

int main(int argc, char** argv)
{
    BehaviourWorld world({&Bench::Mover::StaticClass(), &Bench::Idle::StaticClass()});
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script world started", world.IsRunning());
    if (!world.IsRunning())
        return reporter.ExitCode();
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        QuenixBehaviour* mover = world.AddBehaviour("Mover");
        world.AddBehaviour("Idle");
        g_Movers.push_back(static_cast<Bench::Mover*>(mover->GetInstance()));
    }
    BehaviourManager& manager = GetBehaviourManager();
    manager.Update(); // integrates the joined behaviours and runs their Start
    reporter.CheckResult("only the classes with Update joined the pass",
                         manager.ActiveCount(0) == static_cast<std::size_t>(kBehaviourCount));
    g_ScriptCalls = 0;

    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckResult("every pass called every script Update",
                         g_ScriptCalls != 0 && g_ScriptCalls % kBehaviourCount == 0);
    reporter.CheckResult("the baseline ran", g_NativeCalls != 0 && g_NativeCalls % kBehaviourCount == 0);
    reporter.CheckAtMost("Update pass: ratio_vs_virtual_call_loop (pass time / loop time)",
                         reporter.Ratio("BM_ScriptUpdatePass", "BM_VirtualCallLoop"), 3.0);
    return reporter.ExitCode();
}
