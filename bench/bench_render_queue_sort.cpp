// Render-queue sorting: the forward loop's opaque pass order over 10,000 queue entries of
// 10,000 nodes (varied queues, distances, meshes and lightmaps), sorted by the loop's sort job,
// against std::sort with the same order's comparison on the same pass records. Target: at most
// 1.2x the std::sort time.
//
// Both must give the same order, else the run stops with an error.

#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>
#include <random>
#include <vector>

namespace
{
constexpr int kNodeCount = 10000;

struct World
{
    SharedRendererScene* scene = nullptr;
    std::vector<RenderQueueEntry> entries;
    std::vector<ForwardPassRecord> passes;
    std::vector<std::int32_t> expected;
};
World* g_World = nullptr;

void BuildWorld()
{
    g_World = new World();
    g_World->scene = new (VELTA_MALLOC(kMemTempJobAlloc, sizeof(SharedRendererScene)))
        SharedRendererScene();
    RenderNodeQueue& queue = g_World->scene->nodeQueue;
    std::mt19937 random(27);
    for (int i = 0; i < kNodeCount; ++i)
    {
        QueuedRenderNode& node = queue.GetNode(queue.AddNode());
        node.meshId = random() % 50;
        node.block.lightmapIndex = std::uint16_t(random() % 4 == 0 ? random() % 3 : 0xFFFF);
        RenderQueueEntry entry;
        entry.nodeIndex = std::uint32_t(i);
        entry.renderQueue = std::uint16_t(random() % 5 == 0 ? 2450 : 2000);
        entry.sortingKey = 0x80008000u;
        entry.sortDistance = -float(random() % 100000) * 0.01f;
        entry.batchKey = (random() % 16) << 20;
        entry.meshKey = (node.meshId & 0xFFFFu) << 16;
        g_World->entries.push_back(entry);
        ForwardPassRecord record;
        record.entryIndex = i;
        record.flags = ForwardPassRecord::kFirstPass;
        g_World->passes.push_back(record);
    }
}

PassOrderInputs Inputs()
{
    return PassOrderInputs{&g_World->entries, &g_World->scene->nodeQueue, true};
}

std::vector<std::int32_t> Order(const std::vector<ForwardPassRecord>& passes)
{
    std::vector<std::int32_t> order;
    for (const ForwardPassRecord& record : passes)
        order.push_back(record.entryIndex);
    return order;
}

// Times one sort of fresh copies of the passes; returns the last order.
template <class Sort>
std::vector<std::int32_t> TimeSorts(benchmark::State& state, Sort sort)
{
    const PassOrderInputs in = Inputs();
    std::vector<ForwardPassRecord> passes;
    for (auto _ : state)
    {
        state.PauseTiming();
        passes = g_World->passes;
        state.ResumeTiming();
        sort(in, passes);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    return Order(passes);
}

void BM_SortPassesWithTheLoopsSortJob(benchmark::State& state)
{
    const std::vector<std::int32_t> order = TimeSorts(
        state, [](const PassOrderInputs& in, std::vector<ForwardPassRecord>& passes)
        { SortForwardPasses(in, true, passes); });
    if (order != g_World->expected)
        state.SkipWithError("the sort job's order differs from std::sort's");
}

void SortWithStdSort(const PassOrderInputs& in, std::vector<ForwardPassRecord>& passes)
{
    std::sort(passes.begin(), passes.end(), [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
              { return OpaquePassLess(in, a, b); });
}

void BM_SortPassesWithStdSort(benchmark::State& state)
{
    if (TimeSorts(state, SortWithStdSort) != g_World->expected)
        state.SkipWithError("std::sort's order differs from its first one");
}

// The repetitions of both take turns in a random order, so the order to check against is
// std::sort's, made once before either runs.
void SortExpectedOrder()
{
    std::vector<ForwardPassRecord> passes = g_World->passes;
    SortWithStdSort(Inputs(), passes);
    g_World->expected = Order(passes);
}

BENCHMARK(BM_SortPassesWithStdSort)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SortPassesWithTheLoopsSortJob)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    CreateJobQueue("Velta Job System", "Worker Thread", 2);
    BuildWorld();
    SortExpectedOrder();
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
        reporter.CheckAtMost("sorting 10000 render-queue passes: ratio_vs_std_sort",
                             reporter.Ratio("BM_SortPassesWithTheLoopsSortJob",
                                            "BM_SortPassesWithStdSort"),
                             1.2);
    g_World->scene->Release();
    delete g_World;
    DestroyJobQueue();
    return ran ? reporter.ExitCode() : 1;
}
