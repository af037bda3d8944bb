// A bound internal-call wrapper against a plain function pointer to the same native function:
// each iteration makes one call with two int arguments and feeds its result into the next, so
// that neither side can overlap or drop calls. The pointer of the baseline is a variable whose
// value the compiler cannot see, so it stays an indirect call too. The wrapper binds before the
// measured loop (its first call); the ratio is the wrapper's median time divided by the
// pointer's (target: at most 1.3). Both sides check the sum that their calls computed.
#include "Platform/Quenix/InternalCallTable.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::int64_t kCallsPerIteration = 64;

[[gnu::noinline]] int NativeStep(int accumulated, int value)
{
    benchmark::ClobberMemory();
    return accumulated * 3 + value;
}

using Step =
    VeltaEngine::InternalCall<"VeltaBench.Calls::Step(System.Int32,System.Int32)", int(int, int)>;

int ExpectedSum()
{
    int sum = 0;
    for (int i = 0; i < kCallsPerIteration; ++i)
        sum = sum * 3 + i;
    return sum;
}

void BM_BoundWrapper(benchmark::State& state)
{
    const int expected = ExpectedSum();
    Step::Invoke(0, 0);
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < kCallsPerIteration; ++i)
            sum = Step::Invoke(sum, i);
        if (sum != expected)
            state.SkipWithError("the wrapper's calls computed another sum");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void BM_FunctionPointer(benchmark::State& state)
{
    const int expected = ExpectedSum();
    int (*step)(int, int) = &NativeStep;
    benchmark::DoNotOptimize(step);
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < kCallsPerIteration; ++i)
            sum = step(sum, i);
        if (sum != expected)
            state.SkipWithError("the pointer's calls computed another sum");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

BENCHMARK(BM_BoundWrapper);
BENCHMARK(BM_FunctionPointer);

} // namespace

int main(int argc, char** argv)
{
    InternalCallTable::Process().Add("VeltaBench.Calls::Step",
                                     reinterpret_cast<const void*>(&NativeStep));
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckResult("the wrapper bound to the registered function",
                         Step::Bound() == &NativeStep);
    reporter.CheckAtMost("bound wrapper: ratio_vs_function_pointer (wrapper time / pointer time)",
                         reporter.Ratio("BM_BoundWrapper", "BM_FunctionPointer"), 1.3);
    return reporter.ExitCode();
}
