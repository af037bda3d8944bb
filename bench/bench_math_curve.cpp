// Curve evaluation with a warm segment cache against the uncached Hermite evaluation of the
// same curve at the same times. Prints "ratio_vs_uncached" (uncached time / cached time;
// target at least 4). Both sides store their values, which must agree.

#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kTimeCount = 256;
// Each side's values at the times, compared after the runs.
std::vector<float> s_Cached(kTimeCount);
std::vector<float> s_Uncached(kTimeCount);

bool ValuesAgree()
{
    for (int i = 0; i < kTimeCount; ++i)
        if (!(std::fabs(s_Cached[i] - s_Uncached[i]) <= 1e-5f * (1.0f + std::fabs(s_Uncached[i]))))
            return false;
    return true;
}

AnimationCurve MakeBenchCurve()
{
    const Keyframe keys[] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 0.5f, 0.5f},  {2.0f, -1.0f, 0.0f, 0.0f},
        {3.0f, 4.0f, 2.0f, 2.0f}, {4.0f, 3.0f, -1.0f, 1.0f}, {5.0f, 0.5f, 0.0f, 0.0f},
        {6.0f, 1.0f, 0.0f, 0.0f}, {7.0f, 2.0f, 1.0f, 0.0f},
    };
    AnimationCurve curve;
    curve.AssignKeys(std::begin(keys), std::end(keys));
    return curve;
}

// Times inside one segment, as a particle or an animation evaluating one curve many times
// per frame would ask for them.
std::vector<float> MakeTimes()
{
    std::vector<float> times(kTimeCount);
    for (int i = 0; i < kTimeCount; ++i)
        times[i] = 3.0f + 0.99f * static_cast<float>(i) / kTimeCount;
    return times;
}

void BM_EvaluateWarmCache(benchmark::State& state)
{
    const AnimationCurve curve = MakeBenchCurve();
    const std::vector<float> times = MakeTimes();
    CurveCache cache;
    curve.Evaluate(&cache, times[0]);
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
            s_Cached[i] = curve.Evaluate(&cache, times[i]);
        benchmark::DoNotOptimize(s_Cached.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTimeCount);
}
BENCHMARK(BM_EvaluateWarmCache);

void BM_EvaluateUncached(benchmark::State& state)
{
    const AnimationCurve curve = MakeBenchCurve();
    const std::vector<float> times = MakeTimes();
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
            s_Uncached[i] = curve.EvaluateUncached(times[i]);
        benchmark::DoNotOptimize(s_Uncached.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTimeCount);
}
BENCHMARK(BM_EvaluateUncached);

} // namespace

int main(int argc, char** argv)
{
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    const double ratio = reporter.Ratio("BM_EvaluateUncached", "BM_EvaluateWarmCache");
    if (ratio > 0.0)
        reporter.CheckResult("cached and uncached values agree", ValuesAgree());
    reporter.CheckAtLeast("ratio_vs_uncached", ratio, 4.0);
    return reporter.ExitCode();
}
