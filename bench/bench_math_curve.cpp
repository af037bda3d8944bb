// Curve evaluation with a warm segment cache against the uncached Hermite evaluation of the
// same curve at the same times. Prints "ratio_vs_uncached" (uncached time / cached time).

#include "Runtime/Core/Math/Curves/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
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

// Keeps the console output and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration)
                m_TimePerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double TimeOf(const std::string& name) const
    {
        const auto found = m_TimePerIteration.find(name);
        return found == m_TimePerIteration.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_TimePerIteration;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double cached = reporter.TimeOf("BM_EvaluateWarmCache");
    const double uncached = reporter.TimeOf("BM_EvaluateUncached");
    if (cached > 0.0 && uncached > 0.0)
        std::printf("ratio_vs_uncached: %.2f\n", uncached / cached);
    return 0;
}
