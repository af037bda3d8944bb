// Destroying a hierarchy of about 10,000 objects (5,001 game objects with their transforms:
// a root, 100 children, 49 grandchildren under each). Timings per run:
//   BM_DestroyMainThread - the main thread's part with the batch-delete worker running;
//   BM_DestroyWhole      - the same call plus the wait until the worker has run every
//                          destructor;
//   BM_DestroySynchronous - the baseline without a worker: everything on the main thread.
//   BM_DestroyMainThreadCpu, BM_DestroyWholeCpu - the first two in processor time (the main
//                          thread's own; every thread of the process).
// Prints "main_thread_share" (main thread / whole; target at most 0.33),
// "main_thread_cpu_share" (the same in processor time) and
// "ratio_vs_synchronous" (main thread / synchronous), all from the medians of the repetitions.

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/support/BenchHierarchy.h"
#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
constexpr int kChildren = 100;
constexpr int kGrandchildrenPerChild = 49;
constexpr int kIterations = 20;
// The machine is shared: the ratios compare medians of several repetitions.
constexpr int kRepetitions = 5;

using Clock = std::chrono::steady_clock;

GameObject* BuildHierarchy()
{
    return BuildBenchHierarchy(kChildren, kGrandchildrenPerChild, "");
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_DestroyMainThread(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartBatchDeleteWorker();
        GameObject* root = BuildHierarchy();
        const Clock::time_point start = Clock::now();
        DestroyObjectChecked(root, false);
        state.SetIterationTime(SecondsSince(start));
        StopBatchDeleteWorker();
    }
}
BENCHMARK(BM_DestroyMainThread)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_DestroyWhole(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartBatchDeleteWorker();
        GameObject* root = BuildHierarchy();
        const Clock::time_point start = Clock::now();
        DestroyObjectChecked(root, false);
        StopBatchDeleteWorker();
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_DestroyWhole)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The same split in processor time, which other programs on a busy machine do not inflate:
// the main thread's own time against the time of every thread of the process.
void BM_DestroyMainThreadCpu(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartBatchDeleteWorker();
        GameObject* root = BuildHierarchy();
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        DestroyObjectChecked(root, false);
        state.SetIterationTime(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
        StopBatchDeleteWorker();
    }
}
BENCHMARK(BM_DestroyMainThreadCpu)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_DestroyWholeCpu(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartBatchDeleteWorker();
        GameObject* root = BuildHierarchy();
        const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        DestroyObjectChecked(root, false);
        StopBatchDeleteWorker();
        state.SetIterationTime(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
    }
}
BENCHMARK(BM_DestroyWholeCpu)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_DestroySynchronous(benchmark::State& state)
{
    for (auto _ : state)
    {
        GameObject* root = BuildHierarchy();
        const Clock::time_point start = Clock::now();
        DestroyObjectChecked(root, false);
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_DestroySynchronous)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    StartBenchObjectModel();
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    std::printf("main_thread_share: %.2f\n",
                reporter.Ratio("BM_DestroyMainThread", "BM_DestroyWhole"));
    std::printf("main_thread_cpu_share: %.2f\n",
                reporter.Ratio("BM_DestroyMainThreadCpu", "BM_DestroyWholeCpu"));
    std::printf("ratio_vs_synchronous: %.2f\n",
                reporter.Ratio("BM_DestroyMainThread", "BM_DestroySynchronous"));
    CleanupObjectModel();
    return 0;
}
