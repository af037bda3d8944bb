// Creating, connecting and destroying 10,000 playables through the Director's pools (playable
// memory blocks, handle records and size-classed connection records taken from lock-free
// stacks) against allocating and freeing the same records with plain new and delete:
// "ratio_vs_new_delete" (new/delete time / pooled time; target at least 2).
// Every playable is connected as an input of one of 1,250 parents; both sides must end with
// the same connection count and the pooled side with no playable left in its graph.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableGraph.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kPlayableCount = 10000;
constexpr int kChildrenPerParent = 8;
constexpr int kParentCount = kPlayableCount / kChildrenPerParent;

class BenchPlayable : public Playable
{
public:
    BenchPlayable() : Playable(0) {}
};

long s_PooledConnections = 0;
long s_PlainConnections = 0;
bool s_PooledGraphEmptied = true;

void BM_PooledPlayables(benchmark::State& state)
{
    DirectorManager& manager = GetDirectorManager();
    PlayableGraph* graph = manager.CreateGraph();
    std::vector<Playable*> parents(kParentCount);
    std::vector<PlayableHandle> handles;
    handles.reserve(kPlayableCount + kParentCount);
    for (auto _ : state)
    {
        long connections = 0;
        handles.clear();
        for (int p = 0; p < kParentCount; ++p)
        {
            parents[p] = graph->CreatePlayable<BenchPlayable>();
            handles.push_back(parents[p]->GetHandle());
        }
        for (int i = 0; i < kPlayableCount; ++i)
        {
            Playable* child = graph->CreatePlayable<BenchPlayable>();
            handles.push_back(child->GetHandle());
            connections += ConnectPlayables(child, parents[i % kParentCount], 0, -1) ? 1 : 0;
        }
        for (const PlayableHandle& handle : handles)
            graph->DestroyPlayable(handle);
        graph->FlushDestroyedPlayables();
        s_PooledConnections = connections;
        s_PooledGraphEmptied = s_PooledGraphEmptied && graph->GetPlayableCount() == 0;
        manager.GetConnectionPool().Refill();
    }
    manager.QueueDestroy(graph->GetHandle());
    manager.ProcessGraphOperations();
    DestroyDirectorManagerInstance();
}
BENCHMARK(BM_PooledPlayables)->Unit(benchmark::kMillisecond);

// The same records, each made with new and given back with delete.
struct PlainHandleRecord
{
    std::uint32_t version = kFreshHandleVersion;
    void* target = nullptr;
};

struct PlainConnections
{
    std::vector<PlayablePort> inputs;
    std::vector<PlayablePort> outputs;
};

struct PlainPlayable
{
    PlainConnections* connections = nullptr;
    PlainHandleRecord* handle = nullptr;
    double times[4] = {};
    int state[4] = {};
};

void BM_NewDeletePlayables(benchmark::State& state)
{
    std::vector<PlainPlayable*> playables;
    playables.reserve(kPlayableCount + kParentCount);
    auto make = [&]() {
        PlainPlayable* playable = new PlainPlayable();
        playable->connections = new PlainConnections();
        playable->connections->inputs.reserve(4);
        playable->connections->outputs.reserve(4);
        playable->connections->outputs.push_back(PlayablePort{0.0f, nullptr});
        playable->handle = new PlainHandleRecord();
        playable->handle->target = playable;
        playables.push_back(playable);
        return playable;
    };
    for (auto _ : state)
    {
        long connections = 0;
        playables.clear();
        for (int p = 0; p < kParentCount; ++p)
            make();
        for (int i = 0; i < kPlayableCount; ++i)
        {
            PlainPlayable* child = make();
            PlainPlayable* parent = playables[static_cast<std::size_t>(i % kParentCount)];
            child->connections->outputs[0].playable = reinterpret_cast<Playable*>(parent);
            parent->connections->inputs.push_back(PlayablePort{1.0f, reinterpret_cast<Playable*>(child)});
            ++connections;
        }
        for (PlainPlayable* playable : playables)
        {
            delete playable->handle;
            delete playable->connections;
            delete playable;
        }
        benchmark::ClobberMemory();
        s_PlainConnections = connections;
    }
}
BENCHMARK(BM_NewDeletePlayables)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    const double ratio = reporter.Ratio("BM_NewDeletePlayables", "BM_PooledPlayables");
    if (ratio > 0.0)
    {
        reporter.CheckResult("both sides made every connection",
                             s_PooledConnections == kPlayableCount && s_PlainConnections == kPlayableCount);
        reporter.CheckResult("the pooled graph ends empty", s_PooledGraphEmptied);
    }
    reporter.CheckAtLeast("ratio_vs_new_delete", ratio, 2.0);
    return reporter.ExitCode();
}
