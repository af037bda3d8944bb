// Curve evaluation with a warm segment cache against the uncached Hermite evaluation of the
// same curve at the same times. Prints "ratio_vs_uncached" (uncached time / cached time).

#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kTimeCount = 256;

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
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(&cache, t));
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
        for (float t : times)
            benchmark::DoNotOptimize(curve.EvaluateUncached(t));
    }
    state.SetItemsProcessed(state.iterations() * kTimeCount);
}
BENCHMARK(BM_EvaluateUncached);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    if (const double ratio = reporter.Ratio("BM_EvaluateUncached", "BM_EvaluateWarmCache");
        ratio > 0.0)
        std::printf("ratio_vs_uncached: %.2f\n", ratio);
    return 0;
}
