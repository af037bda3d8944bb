// LabelAllocate and LabelFree under the default label against glibc malloc/free and mimalloc,
// one thread, blocks of 16 to 512 bytes. Each iteration allocates a batch of blocks and frees
// them in another order, so that neither heap sees only the trivial allocate-free pair. Each
// benchmark runs on an empty heap and on one that already holds 4096 live blocks (the steady
// state of a running engine).
//
// The engine's heaps sit on mimalloc, which then also serves the process's malloc; the glibc
// baseline calls the C library's own entry points (__libc_malloc, __libc_free).
//
// The allocators skip their locks while the process has a single thread, as the engine's
// tools and tests do; the running engine has worker threads. So everything runs twice: first
// with the benchmark's thread alone, then again (names ending in "/threaded") while a second,
// idle thread exists.
//
// More rows measure the choice of the heap beneath the label bookkeeping: the default heap
// allocator called directly (the registry's routing left out) over mimalloc and over glibc,
// and the engine's own pool heap (DynamicHeapAllocator, one lock) as a third base.
//
// Every benchmark first checks its heap: the blocks of a batch are distinct, aligned and hold
// what was written into them; on the engine side the default allocator's block count and bytes
// in use also follow the blocks exactly and return to where they were. A failed check fails the
// benchmark and the run.
//
// Every benchmark runs kRepetitions times, the repetitions of all benchmarks of a setting
// interleaved, so that a change in the machine's load weighs on the subjects and the baselines
// alike; the ratios compare the medians of the CPU time. The run exits 1 when a heap failed
// its checks and 2 when a target was missed.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* pointer);

namespace
{
constexpr int kBatch = 64;
constexpr int kRepetitions = 7;

struct Workload
{
    std::array<std::size_t, kBatch> sizes;
    std::array<int, kBatch> freeOrder;
};

Workload MakeWorkload()
{
    Workload workload;
    unsigned state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int i = 0; i < kBatch; ++i)
    {
        workload.sizes[i] = 16 + (next() >> 8) % (512 - 16 + 1);
        workload.freeOrder[i] = i;
    }
    for (int i = kBatch - 1; i > 0; --i)
        std::swap(workload.freeOrder[i], workload.freeOrder[(next() >> 8) % (i + 1)]);
    return workload;
}

const Workload kWorkload = MakeWorkload();

bool s_AnyCheckFailed = false;

void Fail(benchmark::State& state, const char* what)
{
    s_AnyCheckFailed = true;
    state.SkipWithError(what);
}

// Allocates one batch, fills every block with its own byte and checks that every block is
// aligned and still holds its byte after all were written (no two blocks overlap).
template <class Allocate, class Free>
bool BatchHoldsItsData(Allocate allocate, Free free)
{
    std::array<unsigned char*, kBatch> blocks;
    bool intact = true;
    for (int i = 0; i < kBatch; ++i)
    {
        blocks[i] = static_cast<unsigned char*>(allocate(kWorkload.sizes[i]));
        if (!blocks[i] || reinterpret_cast<std::uintptr_t>(blocks[i]) % 16 != 0)
            return false;
        std::memset(blocks[i], i + 1, kWorkload.sizes[i]);
    }
    for (int i = 0; i < kBatch; ++i)
    {
        for (std::size_t b = 0; b < kWorkload.sizes[i]; ++b)
            intact = intact && blocks[i][b] == static_cast<unsigned char>(i + 1);
    }
    for (int i = 0; i < kBatch; ++i)
        free(blocks[kWorkload.freeOrder[i]]);
    return intact;
}

// What the engine's default allocator counts, to compare before and after.
struct Counted
{
    std::int32_t blocks;
    std::uint64_t bytes;
    bool operator==(const Counted&) const = default;
};

Counted CountedBy(const BaseAllocator* allocator)
{
    return allocator ? Counted{allocator->AllocationCount(), allocator->BytesInUse()}
                     : Counted{0, 0};
}

// `counted` is the allocator whose statistics must follow the blocks, or null for a heap
// that keeps none.
template <class Allocate, class Free>
void RunWorkload(benchmark::State& state, const BaseAllocator* counted, Allocate allocate,
                 Free free)
{
    if (!BatchHoldsItsData(allocate, free))
    {
        Fail(state, "a batch of blocks was not distinct, aligned and intact");
        return;
    }
    const Counted before = CountedBy(counted);
    std::vector<void*> resident(static_cast<std::size_t>(state.range(0)));
    std::uint64_t residentBytes = 0;
    for (std::size_t i = 0; i < resident.size(); ++i)
    {
        resident[i] = allocate(kWorkload.sizes[i % kBatch]);
        residentBytes += kWorkload.sizes[i % kBatch];
    }
    const Counted expected =
        counted ? Counted{before.blocks + static_cast<std::int32_t>(resident.size()),
                          before.bytes + residentBytes}
                : Counted{0, 0};
    if (CountedBy(counted) != expected)
        Fail(state, "the allocator's statistics do not count the resident blocks");

    std::array<void*, kBatch> blocks;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = allocate(kWorkload.sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (int i = 0; i < kBatch; ++i)
            free(blocks[kWorkload.freeOrder[i]]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (CountedBy(counted) != expected)
        Fail(state, "the allocator's statistics drifted over the run");
    for (void* block : resident)
        free(block);
    if (CountedBy(counted) != before)
        Fail(state, "the allocator's statistics did not return to where they were");
}

void BM_LabelAllocateFree(benchmark::State& state)
{
    RunWorkload(
        state, AllocatorRegistryInstance().AllocatorForLabel(kMemDefault),
        [](std::size_t size)
        { return LabelAllocate(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* pointer) { LabelFree(pointer, kMemDefault); });
}

void BM_GlibcMallocFree(benchmark::State& state)
{
    RunWorkload(
        state, nullptr, [](std::size_t size) { return __libc_malloc(size); },
        [](void* pointer) { __libc_free(pointer); });
}

void BM_MimallocFree(benchmark::State& state)
{
    RunWorkload(
        state, nullptr, [](std::size_t size) { return mi_malloc(size); },
        [](void* pointer) { mi_free(pointer); });
}

void BM_DefaultHeapDirect(benchmark::State& state)
{
    static VeltaDefaultAllocator<LowLevelAllocator> heap("ALLOC_BENCH_DIRECT");
    RunWorkload(
        state, &heap, [](std::size_t size) { return heap.Allocate(size, 16); },
        [](void* pointer) { heap.TryDeallocate(pointer); });
}

// The C library's heap beneath the default heap allocator.
struct GlibcLowLevelAllocator
{
    static constexpr std::size_t kAlignment = 16;
    static constexpr bool kThreadCache = true;
    static void* Malloc(std::size_t size) { return __libc_malloc(size); }
    static void* Realloc(void*, std::size_t) { return nullptr; }
    static void Free(void* pointer, std::size_t) { __libc_free(pointer); }
};

void BM_DefaultHeapOverGlibc(benchmark::State& state)
{
    static VeltaDefaultAllocator<GlibcLowLevelAllocator> heap("ALLOC_BENCH_GLIBC");
    RunWorkload(
        state, &heap, [](std::size_t size) { return heap.Allocate(size, 16); },
        [](void* pointer) { heap.TryDeallocate(pointer); });
}

// The engine's own pool heap as the base: TLSF pools of 1 MiB under one lock.
void BM_DynamicHeap(benchmark::State& state)
{
    static DynamicHeapAllocator<LowLevelAllocator> heap(0x100000, 0, true, "ALLOC_BENCH_POOLS");
    RunWorkload(
        state, nullptr, [](std::size_t size) { return heap.Allocate(size, 16); },
        [](void* pointer) { heap.TryDeallocate(pointer); });
}

// A thread that exists and does nothing until it is stopped.
class IdleThread
{
public:
    IdleThread()
        : m_Thread(
              [this]
              {
                  std::unique_lock<std::mutex> lock(m_Mutex);
                  m_Wake.wait(lock, [this] { return m_Stop; });
              })
    {
    }
    ~IdleThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    std::thread m_Thread;
};

const int kResidentCounts[] = {0, 4096};

void RegisterAll(const std::string& suffix)
{
    const struct
    {
        const char* name;
        void (*function)(benchmark::State&);
    } benchmarks[] = {
        {"BM_LabelAllocateFree", BM_LabelAllocateFree},
        {"BM_GlibcMallocFree", BM_GlibcMallocFree},
        {"BM_MimallocFree", BM_MimallocFree},
        {"BM_DefaultHeapDirect", BM_DefaultHeapDirect},
        {"BM_DefaultHeapOverGlibc", BM_DefaultHeapOverGlibc},
        {"BM_DynamicHeap", BM_DynamicHeap},
    };
    for (int resident : kResidentCounts)
    {
        for (const auto& benchmark : benchmarks)
            benchmark::RegisterBenchmark((benchmark.name + suffix).c_str(), benchmark.function)
                ->Arg(resident)
                ->Repetitions(kRepetitions)
                ->MinTime(0.1)
                ->ReportAggregatesOnly(true);
    }
}

void PrintRatios(RatioReporter& reporter, const std::string& suffix, const char* setting)
{
    for (int resident : kResidentCounts)
    {
        const std::string run = suffix + "/" + std::to_string(resident);
        auto ratio = [&](const char* subject, const char* baseline)
        { return reporter.Ratio(subject + run, baseline + run); };
        const std::string figure =
            std::string(setting) + ", resident blocks " + std::to_string(resident) + ": ";
        reporter.CheckAtMost(
            (figure + "ratio_vs_malloc (LabelAllocate+LabelFree time / glibc malloc+free time)")
                .c_str(),
            ratio("BM_LabelAllocateFree", "BM_GlibcMallocFree"), 1.0);
        reporter.CheckAtMost(
            (figure + "ratio_vs_mimalloc (LabelAllocate+LabelFree time / mi_malloc+mi_free time)")
                .c_str(),
            ratio("BM_LabelAllocateFree", "BM_MimallocFree"), 1.5);
        std::printf("%s, resident blocks %d: the base beneath the label bookkeeping, time / "
                    "glibc malloc+free: default heap over mimalloc %.3f, over glibc %.3f; the "
                    "engine's pool heap %.3f\n",
                    setting, resident, ratio("BM_DefaultHeapDirect", "BM_GlibcMallocFree"),
                    ratio("BM_DefaultHeapOverGlibc", "BM_GlibcMallocFree"),
                    ratio("BM_DynamicHeap", "BM_GlibcMallocFree"));
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist and the default label has its own heap.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    std::printf("the engine's heaps sit on %s\n",
                LowLevelAllocatorIsMimalloc() ? "mimalloc" : "the C library's malloc");

    std::vector<char*> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int argumentCount = static_cast<int>(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;
    RatioReporter reporter(RatioTime::Cpu);
    RegisterAll("");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    {
        IdleThread second;
        RegisterAll("/threaded");
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();

    PrintRatios(reporter, "", "one thread in the process");
    PrintRatios(reporter, "/threaded", "two threads in the process");
    if (s_AnyCheckFailed)
    {
        std::fprintf(stderr, "a heap failed its checks: the figures above are void\n");
        return 1;
    }
    return reporter.ExitCode();
}
