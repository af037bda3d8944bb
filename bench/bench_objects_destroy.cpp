// Destroying a hierarchy of about 10,000 objects (5,001 game objects with their transforms:
// a root, 100 children, 49 grandchildren under each), with the batch-delete worker running
// against the synchronous destruction of an identical hierarchy, interleaved in the same
// iteration so that both see the same state of the machine. Per iteration:
//   - with the worker: the main thread's part of the destruction (wall clock and the main
//     thread's processor time), then the wait until the worker has run every destructor;
//   - without a worker: the whole destruction on the main thread (wall clock and processor
//     time).
// Prints "main_thread_share" (the main thread's part with the worker / the synchronous
// destruction, wall clock; target at most 1/3), the same in processor time, and
// "main_thread_share_of_worker_run" (main thread's part / the whole run with the worker).
// Every destruction is checked: no game object of the hierarchy is left afterwards.

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "bench/support/BenchHierarchy.h"
#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr int kChildren = 100;
constexpr int kGrandchildrenPerChild = 49;
constexpr std::size_t kGameObjects = 1 + kChildren * (1 + kGrandchildrenPerChild);
constexpr int kIterations = 20;
// The machine is shared: the shares are taken over every iteration of several repetitions.
constexpr int kRepetitions = 5;

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t LiveGameObjects()
{
    std::vector<Object*> gameObjects;
    CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, false);
    return gameObjects.size();
}

// A fresh hierarchy, checked to be all there is.
GameObject* BuildHierarchy(benchmark::State& state)
{
    GameObject* root = BuildBenchHierarchy(kChildren, kGrandchildrenPerChild, "");
    if (LiveGameObjects() != kGameObjects)
        state.SkipWithError("the hierarchy was not built whole");
    return root;
}

struct Totals
{
    double mainWall = 0, mainCpu = 0, workerRunWall = 0, synchronousWall = 0, synchronousCpu = 0;
};
Totals s_Totals;

void BM_DestroyWithWorkerAndSynchronous(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartBatchDeleteWorker();
        GameObject* root = BuildHierarchy(state);
        Clock::time_point start = Clock::now();
        double cpuStart = ThreadCpuSeconds();
        DestroyObjectChecked(root, false);
        const double mainWall = SecondsSince(start);
        s_Totals.mainCpu += ThreadCpuSeconds() - cpuStart;
        StopBatchDeleteWorker();
        s_Totals.workerRunWall += SecondsSince(start);
        s_Totals.mainWall += mainWall;
        if (LiveGameObjects() != 0)
            state.SkipWithError("game objects outlived their destruction with the worker");

        root = BuildHierarchy(state);
        start = Clock::now();
        cpuStart = ThreadCpuSeconds();
        DestroyObjectChecked(root, false);
        s_Totals.synchronousCpu += ThreadCpuSeconds() - cpuStart;
        s_Totals.synchronousWall += SecondsSince(start);
        if (LiveGameObjects() != 0)
            state.SkipWithError("game objects outlived their synchronous destruction");
        state.SetIterationTime(mainWall);
    }
}
BENCHMARK(BM_DestroyWithWorkerAndSynchronous)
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
    const Totals& t = s_Totals;
    if (t.synchronousWall > 0.0)
    {
        reporter.CheckAtMost("main_thread_share (main thread's part with the worker / "
                             "synchronous destruction, wall clock)",
                             t.mainWall / t.synchronousWall, 1.0 / 3.0);
        std::printf("main_thread_cpu_share (the same in the main thread's processor time): "
                    "%.3f\n",
                    t.mainCpu / t.synchronousCpu);
        std::printf("main_thread_share_of_worker_run (main thread's part / the whole run with "
                    "the worker): %.3f\n",
                    t.mainWall / t.workerRunWall);
    }
    CleanupObjectModel();
    return reporter.ExitCode();
}
