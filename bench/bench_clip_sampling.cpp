// Clip sampling against the work it replaces, on 100 Hermite curves at 10,000 increasing times:
// - the streamed clip (four curves at a time from the cache of current keys) against the
//   scalar AnimationCurve::Evaluate loop over the same curves: "ratio_vs_curve_evaluate"
//   (curve time / streamed time; target at least 2);
// - the dense clip against a plain loop interpolating the same sample array:
//   "ratio_vs_plain_interpolation" (dense time / plain time; target at most 1.2).
// Each side keeps the sum of its values at every time; the sums must agree.

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kCurveCount = 100;
constexpr int kKeyCount = 24;
constexpr int kTimeCount = 10000;
constexpr float kDuration = 10.0f;

struct Sums
{
    std::vector<double> streamed = std::vector<double>(kTimeCount);
    std::vector<double> curves = std::vector<double>(kTimeCount);
    std::vector<double> dense = std::vector<double>(kTimeCount);
    std::vector<double> plain = std::vector<double>(kTimeCount);
};
Sums s_Sums;

bool SumsAgree(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
    for (int i = 0; i < kTimeCount; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance * (1.0 + std::fabs(b[i]))))
            return false;
    return true;
}

double Sum(const float* values, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum;
}

// Every curve has its own key times and slopes, so that the streamed frames interleave.
std::vector<AnimationCurve> MakeCurves()
{
    std::vector<AnimationCurve> curves(kCurveCount);
    for (int c = 0; c < kCurveCount; ++c)
    {
        std::vector<Keyframe> keys;
        for (int k = 0; k < kKeyCount; ++k)
        {
            const float time = kDuration * (k + 0.37f * ((c * 7 + k * 3) % 5) / 5.0f) / (kKeyCount - 1);
            const float value = std::sin(0.3f * c + 0.9f * k);
            const float slope = std::cos(0.7f * c + 0.4f * k);
            keys.push_back({std::min(time, kDuration), value, slope, slope});
        }
        keys.front().time = 0.0f;
        curves[c].AssignKeys(keys.data(), keys.data() + keys.size());
    }
    return curves;
}

std::vector<float> MakeTimes()
{
    std::vector<float> times(kTimeCount);
    for (int i = 0; i < kTimeCount; ++i)
        times[i] = kDuration * static_cast<float>(i) / kTimeCount;
    return times;
}

struct ClipWorld
{
    std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<float> times = MakeTimes();
    kinetra::memory::ChainedAllocator allocator{kMemAnimation};
    kinetra::Clip* clip = nullptr;

    explicit ClipWorld(ClipCurveForm form)
    {
        ClipCurveCompileInput input;
        for (const AnimationCurve& curve : curves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(form);
        }
        input.sampleRate = 30.0f;
        input.stopTime = kDuration;
        std::vector<std::uint32_t> valueIndex;
        clip = CompileClipCurves(input, allocator, valueIndex);
    }
};

void BM_StreamedClip(benchmark::State& state)
{
    ClipWorld world(ClipCurveForm::kStreamed);
    kinetra::ClipSamplingState* sampling = kinetra::CreateClipSamplingState(*world.clip, world.allocator);
    kinetra::ClipValues* values = kinetra::CreateClipValues(kCurveCount, world.allocator);
    if (world.clip->m_StreamedClip.curveCount != kCurveCount)
        state.SkipWithError("the curves did not all compile to streamed curves");
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
        {
            kinetra::SampleClipCurves(*world.clip, world.times[i], *sampling, *values);
            benchmark::DoNotOptimize(values->values);
            s_Sums.streamed[i] = values->values[i % kCurveCount];
        }
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kTimeCount; ++i)
    {
        kinetra::SampleClipCurves(*world.clip, world.times[i], *sampling, *values);
        s_Sums.streamed[i] = Sum(values->values, kCurveCount);
    }
}
BENCHMARK(BM_StreamedClip)->Unit(benchmark::kMillisecond);

void BM_CurveEvaluate(benchmark::State& state)
{
    ClipWorld world(ClipCurveForm::kStreamed);
    std::vector<float> values(kCurveCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
        {
            for (int c = 0; c < kCurveCount; ++c)
                values[c] = world.curves[c].Evaluate(world.times[i]);
            benchmark::DoNotOptimize(values.data());
            s_Sums.curves[i] = values[i % kCurveCount];
        }
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kTimeCount; ++i)
    {
        for (int c = 0; c < kCurveCount; ++c)
            values[c] = world.curves[c].Evaluate(world.times[i]);
        s_Sums.curves[i] = Sum(values.data(), kCurveCount);
    }
}
BENCHMARK(BM_CurveEvaluate)->Unit(benchmark::kMillisecond);

void BM_DenseClip(benchmark::State& state)
{
    ClipWorld world(ClipCurveForm::kDense);
    kinetra::ClipSamplingState* sampling = kinetra::CreateClipSamplingState(*world.clip, world.allocator);
    kinetra::ClipValues* values = kinetra::CreateClipValues(kCurveCount, world.allocator);
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
        {
            kinetra::SampleClipCurves(*world.clip, world.times[i], *sampling, *values);
            benchmark::DoNotOptimize(values->values);
        }
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kTimeCount; ++i)
    {
        kinetra::SampleClipCurves(*world.clip, world.times[i], *sampling, *values);
        s_Sums.dense[i] = Sum(values->values, kCurveCount);
    }
}
BENCHMARK(BM_DenseClip)->Unit(benchmark::kMillisecond);

// The least a dense sampler must do: find the two rows and interpolate them.
void PlainInterpolation(const kinetra::DenseClip& dense, float time, float* __restrict output)
{
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    const int frame = static_cast<int>(x);
    const float fraction = x - static_cast<float>(frame);
    const int last = dense.m_FrameCount - 1;
    const int a = std::min(frame, last);
    const int b = std::min(frame + 1, last);
    const int curves = static_cast<int>(dense.m_CurveCount);
    const float* __restrict rowA = dense.m_SampleArray.Get() + a * curves;
    const float* __restrict rowB = dense.m_SampleArray.Get() + b * curves;
    for (int c = 0; c < curves; ++c)
        output[c] = rowA[c] + fraction * (rowB[c] - rowA[c]);
}

void BM_PlainInterpolation(benchmark::State& state)
{
    ClipWorld world(ClipCurveForm::kDense);
    std::vector<float> values(kCurveCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTimeCount; ++i)
        {
            PlainInterpolation(world.clip->m_DenseClip, world.times[i], values.data());
            benchmark::DoNotOptimize(values.data());
        }
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kTimeCount; ++i)
    {
        PlainInterpolation(world.clip->m_DenseClip, world.times[i], values.data());
        s_Sums.plain[i] = Sum(values.data(), kCurveCount);
    }
}
BENCHMARK(BM_PlainInterpolation)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Processor time of the one working thread; the medians of interleaved repetitions, so
    // that a busy machine weighs on subject and baseline alike.
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    const double streamed = reporter.Ratio("BM_CurveEvaluate", "BM_StreamedClip");
    if (streamed > 0.0)
        reporter.CheckResult("streamed values agree with the curves",
                             SumsAgree(s_Sums.streamed, s_Sums.curves, 1e-4));
    reporter.CheckAtLeast("ratio_vs_curve_evaluate", streamed, 2.0);
    const double dense = reporter.Ratio("BM_DenseClip", "BM_PlainInterpolation");
    if (dense > 0.0)
        reporter.CheckResult("dense values agree with the plain interpolation",
                             SumsAgree(s_Sums.dense, s_Sums.plain, 1e-6));
    reporter.CheckAtMost("ratio_vs_plain_interpolation", dense, 1.2);
    return reporter.ExitCode();
}
