// The job system against oneTBB and against a serial loop.
//
// Trivial jobs: 100,000 jobs that each store one value, scheduled as 100 parallel-for groups
// of 1,000 jobs and completed, against one oneTBB task_group running the same 100,000 tasks.
// The ratio is TBB's time divided by ours: above 1 the job system is faster; the target is
// at least 1 / 1.5.
//
// CPU-bound parallel-for: 4,096 jobs of about 20 microseconds of arithmetic each, as one
// parallel-for group, against the same loop run serially. The speed-up is the serial time
// divided by the parallel time, reported with the processor count (target: at least 0.8 x
// the processor count).
//
// Every side's results are checked after each iteration (outside the timing, which also
// clears them for the next): every trivial job stored its value, every heavy job its result.

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr int kTrivialGroups = 100;
constexpr int kTrivialJobsPerGroup = 1000;
constexpr int kTrivialJobs = kTrivialGroups * kTrivialJobsPerGroup;
constexpr int kHeavyJobs = 4096;
constexpr int kHeavySteps = 4000;

std::vector<int> g_Slots(kTrivialJobs);
std::vector<double> g_Results(kHeavyJobs);

void StoreValue(void* userData, unsigned index)
{
    static_cast<int*>(userData)[index] = static_cast<int>(index);
}

// About 20 microseconds of dependent floating-point work.
double HeavyWork(unsigned index)
{
    double x = 1.0 + index * 1e-6;
    for (int i = 0; i < kHeavySteps; ++i)
        x = std::sqrt(x * 1.000001 + 0.5);
    return x;
}

void HeavyJob(void* userData, unsigned index)
{
    static_cast<double*>(userData)[index] = HeavyWork(index);
}

const std::vector<double>& ExpectedHeavyResults()
{
    static const std::vector<double> expected = []
    {
        std::vector<double> results(kHeavyJobs);
        for (int i = 0; i < kHeavyJobs; ++i)
            results[i] = HeavyWork(static_cast<unsigned>(i));
        return results;
    }();
    return expected;
}

// Checks that every job of this iteration wrote its result, then clears the results.
void CheckAndClearSlots(benchmark::State& state)
{
    state.PauseTiming();
    for (int i = 0; i < kTrivialJobs; ++i)
        if (g_Slots[i] != i % kTrivialJobsPerGroup)
            state.SkipWithError("a trivial job did not store its value");
    std::fill(g_Slots.begin(), g_Slots.end(), -1);
    state.ResumeTiming();
}

void CheckAndClearResults(benchmark::State& state)
{
    state.PauseTiming();
    if (g_Results != ExpectedHeavyResults())
        state.SkipWithError("a heavy job did not store its result");
    std::fill(g_Results.begin(), g_Results.end(), 0.0);
    state.ResumeTiming();
}

void BM_JobSystemTrivialJobsInGroups(benchmark::State& state)
{
    JobFence fences[kTrivialGroups];
    for (auto _ : state)
    {
        for (int g = 0; g < kTrivialGroups; ++g)
            ScheduleJobWithFence(fences[g], &StoreValue, g_Slots.data() + g * kTrivialJobsPerGroup,
                                 kTrivialJobsPerGroup);
        for (JobFence& fence : fences)
            CompleteJobFence(fence);
        benchmark::DoNotOptimize(g_Slots.data());
        CheckAndClearSlots(state);
    }
    state.SetItemsProcessed(state.iterations() * kTrivialJobs);
}

void BM_TbbTaskGroupTrivialJobs(benchmark::State& state)
{
    for (auto _ : state)
    {
        tbb::task_group group;
        for (int g = 0; g < kTrivialGroups; ++g)
        {
            int* slots = g_Slots.data() + g * kTrivialJobsPerGroup;
            for (int i = 0; i < kTrivialJobsPerGroup; ++i)
                group.run([slots, i] { StoreValue(slots, static_cast<unsigned>(i)); });
        }
        group.wait();
        benchmark::DoNotOptimize(g_Slots.data());
        CheckAndClearSlots(state);
    }
    state.SetItemsProcessed(state.iterations() * kTrivialJobs);
}

void BM_JobSystemParallelForCpuBound(benchmark::State& state)
{
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobWithFence(fence, &HeavyJob, g_Results.data(), kHeavyJobs);
        CompleteJobFence(fence);
        benchmark::DoNotOptimize(g_Results.data());
        CheckAndClearResults(state);
    }
}

void BM_SerialLoopCpuBound(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kHeavyJobs; ++i)
            HeavyJob(g_Results.data(), static_cast<unsigned>(i));
        benchmark::DoNotOptimize(g_Results.data());
        CheckAndClearResults(state);
    }
}

BENCHMARK(BM_JobSystemTrivialJobsInGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TbbTaskGroupTrivialJobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobSystemParallelForCpuBound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialLoopCpuBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatios(RatioReporter& reporter)
{
    const unsigned processors = std::thread::hardware_concurrency();
    reporter.CheckAtLeast(
        "trivial jobs: ratio_vs_tbb (TBB time / job system time)",
        reporter.Ratio("BM_TbbTaskGroupTrivialJobs", "BM_JobSystemTrivialJobsInGroups"), 1.0 / 1.5);
    std::printf("cpu-bound parallel-for: %u processors, %d workers\n", processors,
                JobQueueThreadCount());
    reporter.CheckAtLeast(
        "cpu-bound parallel-for: speedup_vs_serial",
        reporter.Ratio("BM_SerialLoopCpuBound", "BM_JobSystemParallelForCpuBound"),
        0.8 * processors);
}

} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    CreateJobSystem();

    // Both schedulers start their threads before the runs: the job system when it is created,
    // oneTBB on its first task group.
    {
        tbb::task_group warmUp;
        for (int i = 0; i < kTrivialJobsPerGroup; ++i)
            warmUp.run([i] { StoreValue(g_Slots.data(), static_cast<unsigned>(i)); });
        warmUp.wait();
    }
    std::fill(g_Slots.begin(), g_Slots.end(), -1);
    ExpectedHeavyResults();
    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    if (ran)
        PrintRatios(reporter);
    DestroyJobSystem();
    return ran ? reporter.ExitCode() : 1;
}
