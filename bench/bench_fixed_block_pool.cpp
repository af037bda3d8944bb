// The fixed block pool against malloc/free for the pattern it serves: many small blocks of one
// size allocated and freed in bursts. The ratio is malloc's time divided by the pool's: above
// 1 the pool is faster.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kBlocksPerBurst = 4096;
constexpr std::uint32_t kBlockSize = 48;

void BM_FixedBlockPoolBurst(benchmark::State& state)
{
    FixedBlockPool pool(kMemPoolAlloc, kBlockSize, 64 * 1024, 16);
    std::vector<void*> blocks(kBlocksPerBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = pool.Allocate();
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            pool.Deallocate(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerBurst);
}

void BM_MallocBurst(benchmark::State& state)
{
    std::vector<void*> blocks(kBlocksPerBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = std::malloc(kBlockSize);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerBurst);
}

BENCHMARK(BM_FixedBlockPoolBurst);
BENCHMARK(BM_MallocBurst);

// Passes every run to the console and keeps the time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Seconds[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Seconds(const std::string& name) const
    {
        const auto found = m_Seconds.find(name);
        return found != m_Seconds.end() ? found->second : 0.0;
    }

private:
    std::map<std::string, double> m_Seconds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pool = reporter.Seconds("BM_FixedBlockPoolBurst");
    const double malloc = reporter.Seconds("BM_MallocBurst");
    if (pool > 0.0 && malloc > 0.0)
        std::printf("fixed block pool: ratio_vs_malloc = %.3f (malloc time / pool time)\n",
                    malloc / pool);
    benchmark::Shutdown();
    return 0;
}
