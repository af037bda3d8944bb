// The temporary allocators against glibc malloc/free.
//
// TempAlloc: one thread allocates a batch of 64 blocks of 16 to 512 bytes and frees them in
// reverse order (temporary memory is scoped, so it goes away last-in first-out), through the
// StackAllocator itself and through LabelAllocate with the TempAlloc label.
//
// TempJobAlloc: four threads at once allocate a batch of 16 such blocks each and free them,
// through one shared ThreadsafeLinearAllocator and through LabelAllocate with the TempJobAlloc
// label.
//
// Each ratio is the baseline's time divided by the subject's for the same work: above 1 the
// subject is faster.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
constexpr int kTempBatch = 64;
constexpr int kJobBatch = 16;
constexpr int kJobThreads = 4;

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

// Passes every run to the console and keeps the wall time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Baseline time over subject time; 0 when either did not run.
    double Speedup(const char* subject, const char* baseline) const
    {
        auto s = m_Times.find(subject);
        auto b = m_Times.find(baseline);
        return s != m_Times.end() && b != m_Times.end() && s->second > 0 ? b->second / s->second
                                                                         : 0.0;
    }

private:
    std::map<std::string, double> m_Times;
};
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist and the main thread has its arena.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    ThreadsafeLinearAllocator jobAllocator(0x40000, 64, "ALLOC_TEMP_JOB_BENCH");
    s_JobAllocator = &jobAllocator;

    benchmark::RegisterBenchmark("BM_TempAllocStackAllocator", BM_TempAllocStackAllocator);
    benchmark::RegisterBenchmark("BM_TempAllocLabel", BM_TempAllocLabel);
    benchmark::RegisterBenchmark("BM_TempMallocFree", BM_TempMallocFree);
    benchmark::RegisterBenchmark("BM_TempJobAllocLinearAllocator", BM_TempJobAllocLinearAllocator)
        ->Threads(kJobThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_TempJobAllocLabel", BM_TempJobAllocLabel)
        ->Threads(kJobThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_JobMallocFree", BM_JobMallocFree)
        ->Threads(kJobThreads)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("ratio_vs_malloc (TempAlloc, StackAllocator): %.2f (malloc+free time / "
                "allocator time; target >= 5)\n",
                reporter.Speedup("BM_TempAllocStackAllocator", "BM_TempMallocFree"));
    std::printf("ratio_vs_malloc (TempAlloc, LabelAllocate): %.2f\n",
                reporter.Speedup("BM_TempAllocLabel", "BM_TempMallocFree"));
    std::printf("ratio_vs_malloc (TempJobAlloc, 4 threads, ThreadsafeLinearAllocator): %.2f "
                "(target >= 2)\n",
                reporter.Speedup("BM_TempJobAllocLinearAllocator", "BM_JobMallocFree"));
    std::printf("ratio_vs_malloc (TempJobAlloc, 4 threads, LabelAllocate): %.2f\n",
                reporter.Speedup("BM_TempJobAllocLabel", "BM_JobMallocFree"));
    return 0;
}
