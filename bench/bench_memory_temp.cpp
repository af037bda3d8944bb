// The temporary allocators against glibc malloc/free, with the same sizes and the same
// pattern: a batch of blocks of 16 to 512 bytes is allocated, then freed last block first, as
// temporary memory is used (scoped, so it goes away last-in first-out). The engine's heaps sit
// on mimalloc, which then also serves the process's malloc: the baseline calls the C library's
// own entry points (__libc_malloc, __libc_free), and mimalloc is measured beside it.
//
// TempAlloc: one thread, a batch of 64 blocks, through the StackAllocator itself and through
// LabelAllocate with the TempAlloc label.
//
// TempJobAlloc: four threads at once, a batch of 16 blocks each, through one shared
// ThreadsafeLinearAllocator and through LabelAllocate with the TempJobAlloc label; the baseline
// is malloc/free from four threads at once.
//
// Every benchmark first checks a batch: its blocks are distinct, aligned and keep what was
// written into them, and on the engine side they lie in the temporary allocator that the
// label names (not in its overflow); the thread arena's bytes in use return to where they
// were. A failed check fails the benchmark and the run.
//
// Every benchmark runs kRepetitions times, the repetitions of all benchmarks interleaved; each
// ratio is the baseline's median wall time per batch divided by the subject's (above 1 the
// subject is faster). The run exits 1 when an allocator failed its checks and 2 when a target
// was missed.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* pointer);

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

std::atomic<bool> s_AnyCheckFailed{false};

// Allocates one batch, fills every block with its own byte and checks that every block is
// aligned, belongs to `owner` when one is given, and still holds its byte after all were
// written.
template <std::size_t Count, class Allocate, class Free>
bool BatchHoldsItsData(const std::array<std::size_t, Count>& sizes, BaseAllocator* owner,
                       Allocate allocate, Free free)
{
    std::array<unsigned char*, Count> blocks;
    bool intact = true;
    for (std::size_t i = 0; i < Count; ++i)
    {
        blocks[i] = static_cast<unsigned char*>(allocate(sizes[i]));
        intact = intact && blocks[i] && reinterpret_cast<std::uintptr_t>(blocks[i]) % 16 == 0 &&
                 (!owner || owner->OwnsPointer(blocks[i]));
        if (blocks[i])
            std::memset(blocks[i], static_cast<int>(i + 1), sizes[i]);
    }
    for (std::size_t i = 0; i < Count; ++i)
    {
        for (std::size_t b = 0; blocks[i] && b < sizes[i]; ++b)
            intact = intact && blocks[i][b] == static_cast<unsigned char>(i + 1);
    }
    for (std::size_t i = Count; i-- > 0;)
        free(blocks[i]);
    return intact;
}

// Allocates the batch, then frees it last block first. `owner`, when given, must hold the
// blocks; `counted`, when given, must have the same bytes in use after the run as before.
template <std::size_t Count, class Allocate, class Free>
void RunBatches(benchmark::State& state, const std::array<std::size_t, Count>& sizes,
                Allocate allocate, Free free, BaseAllocator* owner = nullptr,
                const BaseAllocator* counted = nullptr)
{
    if (!BatchHoldsItsData(sizes, owner, allocate, free))
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("a batch was not distinct, aligned, intact and in its allocator");
        return;
    }
    const std::uint64_t before = counted ? counted->BytesInUse() : 0;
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
    if (counted && counted->BytesInUse() != before)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the allocator's bytes in use did not return to where they were");
    }
}

void BM_TempAllocStackAllocator(benchmark::State& state)
{
    StackAllocator arena(1024 * 1024, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    RunBatches(
        state, kTempSizes, [&](std::size_t size) { return arena.Allocate(size, 16); },
        [&](void* pointer) { arena.Deallocate(pointer); }, &arena, &arena);
}

void BM_TempAllocLabel(benchmark::State& state)
{
    BaseAllocator* threadArenas = AllocatorRegistryInstance().AllocatorForLabel(kMemTempAlloc);
    RunBatches(
        state, kTempSizes,
        [](std::size_t size)
        { return LabelAllocate(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* pointer) { LabelFree(pointer, kMemTempAlloc); }, threadArenas, threadArenas);
}

void BM_TempMallocFree(benchmark::State& state)
{
    RunBatches(
        state, kTempSizes, [](std::size_t size) { return __libc_malloc(size); },
        [](void* pointer) { __libc_free(pointer); });
}

void BM_TempMimalloc(benchmark::State& state)
{
    RunBatches(
        state, kTempSizes, [](std::size_t size) { return mi_malloc(size); },
        [](void* pointer) { mi_free(pointer); });
}

ThreadsafeLinearAllocator* s_JobAllocator = nullptr;

void BM_TempJobAllocLinearAllocator(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes, [](std::size_t size) { return s_JobAllocator->Allocate(size, 16); },
        [](void* pointer) { s_JobAllocator->Deallocate(pointer); }, s_JobAllocator);
}

void BM_TempJobAllocLabel(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes,
        [](std::size_t size) {
            return LabelAllocate(size, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__,
                                 __LINE__);
        },
        [](void* pointer) { LabelFree(pointer, kMemTempJobAlloc); },
        AllocatorRegistryInstance().AllocatorForLabel(kMemTempJobAlloc));
}

void BM_JobMallocFree(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes, [](std::size_t size) { return __libc_malloc(size); },
        [](void* pointer) { __libc_free(pointer); });
}

void BM_JobMimalloc(benchmark::State& state)
{
    RunBatches(
        state, kJobSizes, [](std::size_t size) { return mi_malloc(size); },
        [](void* pointer) { mi_free(pointer); });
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
    Register("BM_TempMimalloc", BM_TempMimalloc, 1);
    Register("BM_TempJobAllocLinearAllocator", BM_TempJobAllocLinearAllocator, kJobThreads);
    Register("BM_TempJobAllocLabel", BM_TempJobAllocLabel, kJobThreads);
    Register("BM_JobMallocFree", BM_JobMallocFree, kJobThreads);
    Register("BM_JobMimalloc", BM_JobMimalloc, kJobThreads);

    // Repetitions of the subjects and their baselines take turns, so that a change in the
    // machine's load during the run weighs on both alike.
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, RatioRunOptions{}))
        return 1;

    std::printf("ratio_vs_malloc (TempAlloc, StackAllocator): %.2f (glibc malloc+free time / "
                "allocator time)\n",
                reporter.Ratio("BM_TempMallocFree", "BM_TempAllocStackAllocator"));
    reporter.CheckAtLeast("ratio_vs_malloc (TempAlloc, LabelAllocate; glibc malloc+free time / "
                          "LabelAllocate+LabelFree time)",
                          reporter.Ratio("BM_TempMallocFree", "BM_TempAllocLabel"), 5.0);
    std::printf("TempAlloc through LabelAllocate against mimalloc: %.2f\n",
                reporter.Ratio("BM_TempMimalloc", "BM_TempAllocLabel"));
    std::printf("ratio_vs_malloc (TempJobAlloc, 4 threads, ThreadsafeLinearAllocator): %.2f\n",
                reporter.Ratio("BM_JobMallocFree", "BM_TempJobAllocLinearAllocator"));
    reporter.CheckAtLeast("ratio_vs_malloc (TempJobAlloc, 4 threads, LabelAllocate; glibc "
                          "malloc+free time / LabelAllocate+LabelFree time)",
                          reporter.Ratio("BM_JobMallocFree", "BM_TempJobAllocLabel"), 2.0);
    std::printf("TempJobAlloc through LabelAllocate against mimalloc: %.2f\n",
                reporter.Ratio("BM_JobMimalloc", "BM_TempJobAllocLabel"));
    if (s_AnyCheckFailed)
    {
        std::fprintf(stderr, "an allocator failed its checks: the figures are void\n");
        return 1;
    }
    return reporter.ExitCode();
}
