// The temporary allocators against glibc malloc/free, with the same sizes and the same
// pattern: a batch of blocks of 16 to 512 bytes is allocated, then freed last block first, as
// temporary memory is used (scoped, so it goes away last-in first-out).
//
// TempAlloc: one thread, a batch of 64 blocks, through the StackAllocator itself and through
// LabelAllocate with the TempAlloc label.
//
// TempJobAlloc: four threads at once, a batch of 16 blocks each, through one shared
// ThreadsafeLinearAllocator and through LabelAllocate with the TempJobAlloc label; the baseline
// is malloc/free from four threads at once.
//
// Every benchmark runs kRepetitions times, the repetitions of all benchmarks interleaved; each
// ratio is the baseline's median wall time per batch divided by the subject's (above 1 the
// subject is faster).

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kTempBatch = 64;
constexpr int kJobBatch = 16;
constexpr int kJobThreads = 4;
constexpr int kRepetitions = 9;

template <int Count>
std::array<std::size_t, Count> MakeSizes(unsigned seed)
{
    std::array<std::size_t, Count> sizes;
    unsigned state = seed;
    for (std::size_t& size : sizes)
    {
        state = state * 1103515245u + 12345u;
        size = 16 + (state >> 8) % (512 - 16 + 1);
    }
    return sizes;
}

const auto kTempSizes = MakeSizes<kTempBatch>(12345);
const auto kJobSizes = MakeSizes<kJobBatch>(54321);

// Allocates the batch, then frees it last block first.
template <std::size_t Count, class Allocate, class Free>
void RunBatches(benchmark::State& state, const std::array<std::size_t, Count>& sizes,
                Allocate allocate, Free free)
{
    std::array<void*, Count> blocks;
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < Count; ++i)
            blocks[i] = allocate(sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = Count; i-- > 0;)
            free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Count));
}

void BM_TempAllocStackAllocator(benchmark::State& state)
{
    StackAllocator arena(1024 * 1024, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    RunBatches(
        state, kTempSizes, [&](std::size_t size) { return arena.Allocate(size, 16); },
        [&](void* pointer) { arena.Deallocate(pointer); });
}

void BM_TempAllocLabel(benchmark::State& state)
{
    RunBatches(
        state, kTempSizes,
        [](std::size_t size)
        { return LabelAllocate(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* pointer) { LabelFree(pointer, kMemTempAlloc); });
}

void BM_TempMallocFree(benchmark::State& state)
{
    RunBatches(
        state, kTempSizes, [](std::size_t size) { return std::malloc(size); },
        [](void* pointer) { std::free(pointer); });
}

ThreadsafeLinearAllocator* s_JobAllocator = nullptr;

void BM_TempJobAllocLinearAllocator(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes, [](std::size_t size) { return s_JobAllocator->Allocate(size, 16); },
        [](void* pointer) { s_JobAllocator->Deallocate(pointer); });
}

void BM_TempJobAllocLabel(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes,
        [](std::size_t size) {
            return LabelAllocate(size, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__,
                                 __LINE__);
        },
        [](void* pointer) { LabelFree(pointer, kMemTempJobAlloc); });
}

void BM_JobMallocFree(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes, [](std::size_t size) { return std::malloc(size); },
        [](void* pointer) { std::free(pointer); });
}

void Register(const char* name, void (*function)(benchmark::State&), int threads)
{
    benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(name, function);
    if (threads > 1)
        benchmark->Threads(threads)->UseRealTime();
    benchmark->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist and the main thread has its arena.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    ThreadsafeLinearAllocator jobAllocator(0x40000, 64, "ALLOC_TEMP_JOB_BENCH");
    s_JobAllocator = &jobAllocator;

    Register("BM_TempAllocStackAllocator", BM_TempAllocStackAllocator, 1);
    Register("BM_TempAllocLabel", BM_TempAllocLabel, 1);
    Register("BM_TempMallocFree", BM_TempMallocFree, 1);
    Register("BM_TempJobAllocLinearAllocator", BM_TempJobAllocLinearAllocator, kJobThreads);
    Register("BM_TempJobAllocLabel", BM_TempJobAllocLabel, kJobThreads);
    Register("BM_JobMallocFree", BM_JobMallocFree, kJobThreads);

    // Repetitions of the subjects and their baselines take turns, so that a change in the
    // machine's load during the run weighs on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int argumentCount = static_cast<int>(arguments.size());
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;

    std::printf("ratio_vs_malloc (TempAlloc, StackAllocator): %.2f (malloc+free time / "
                "allocator time; target >= 5)\n",
                reporter.Ratio("BM_TempMallocFree", "BM_TempAllocStackAllocator"));
    std::printf("ratio_vs_malloc (TempAlloc, LabelAllocate): %.2f\n",
                reporter.Ratio("BM_TempMallocFree", "BM_TempAllocLabel"));
    std::printf("ratio_vs_malloc (TempJobAlloc, 4 threads, ThreadsafeLinearAllocator): %.2f "
                "(target >= 2)\n",
                reporter.Ratio("BM_JobMallocFree", "BM_TempJobAllocLinearAllocator"));
    std::printf("ratio_vs_malloc (TempJobAlloc, 4 threads, LabelAllocate): %.2f\n",
                reporter.Ratio("BM_JobMallocFree", "BM_TempJobAllocLabel"));
    return 0;
}
