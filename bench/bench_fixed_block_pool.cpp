// The fixed block pool against malloc/free for the pattern it serves: many small blocks of one
// size allocated and freed in bursts. The ratio is malloc's time divided by the pool's: above
// 1 the pool is faster.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    if (const double ratio = reporter.Ratio("BM_MallocBurst", "BM_FixedBlockPoolBurst");
        ratio > 0.0)
        std::printf("fixed block pool: ratio_vs_malloc = %.3f (malloc time / pool time)\n", ratio);
    return 0;
}
