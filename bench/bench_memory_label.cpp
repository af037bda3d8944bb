// LabelAllocate and LabelFree under the default label against glibc malloc/free and mimalloc,
// one thread, blocks of 16 to 512 bytes. Each iteration allocates a batch of blocks and frees
// them in another order, so that neither heap sees only the trivial allocate-free pair. Each
// benchmark runs on an empty heap and on one that already holds 4096 live blocks (the steady
// state of a running engine; on an empty heap the default allocator's address registry frees
// and rebuilds its tables with every batch).
//
// mimalloc is loaded with dlopen and RTLD_LOCAL: linking it would replace the process's malloc
// (and with it the glibc baseline); main checks that malloc still comes from the C library.
//
// The allocators skip their locks while the process has a single thread, as the engine's
// tools and tests do; the running engine has worker threads. So everything runs twice: first
// with the benchmark's thread alone, then again (names ending in "/threaded") while a second,
// idle thread exists, which makes every allocator lock for real.
//
// Two more rows break the cost down: the default heap allocator called directly (the
// registry's routing left out), and the same allocator over mimalloc instead of the system
// heap (its own bookkeeping against the heap beneath it).
//
// The ratios use the median of the repetitions when --benchmark_repetitions is given.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Player/Memory/VeltaDefaultAllocator.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kBatch = 64;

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

template <class Allocate, class Free>
void RunWorkload(benchmark::State& state, Allocate allocate, Free free)
{
    std::vector<void*> resident(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < resident.size(); ++i)
        resident[i] = allocate(kWorkload.sizes[i % kBatch]);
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
    for (void* block : resident)
        free(block);
}

using MiMalloc = void* (*)(std::size_t);
using MiFree = void (*)(void*);
MiMalloc s_MiMalloc = nullptr;
MiFree s_MiFree = nullptr;

bool LoadMimalloc()
{
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    s_MiMalloc = reinterpret_cast<MiMalloc>(dlsym(library, "mi_malloc"));
    s_MiFree = reinterpret_cast<MiFree>(dlsym(library, "mi_free"));
    return s_MiMalloc && s_MiFree;
}

// The shared object that defines the process's malloc.
std::string MallocProvider()
{
    Dl_info info{};
    void* (*processMalloc)(std::size_t) = &std::malloc;
    if (!dladdr(reinterpret_cast<void*>(processMalloc), &info) || !info.dli_fname)
        return "unknown";
    return info.dli_fname;
}

void BM_LabelAllocateFree(benchmark::State& state)
{
    RunWorkload(
        state,
        [](std::size_t size)
        { return LabelAllocate(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* pointer) { LabelFree(pointer, kMemDefault); });
}

void BM_GlibcMallocFree(benchmark::State& state)
{
    RunWorkload(
        state, [](std::size_t size) { return std::malloc(size); },
        [](void* pointer) { std::free(pointer); });
}

void BM_MimallocFree(benchmark::State& state)
{
    RunWorkload(
        state, [](std::size_t size) { return s_MiMalloc(size); },
        [](void* pointer) { s_MiFree(pointer); });
}

void BM_DefaultHeapDirect(benchmark::State& state)
{
    static VeltaDefaultAllocator<LowLevelAllocator> heap("ALLOC_BENCH_DIRECT");
    RunWorkload(
        state, [](std::size_t size) { return heap.Allocate(size, 16); },
        [](void* pointer) { heap.TryDeallocate(pointer); });
}

// mimalloc as the system heap beneath the default heap allocator.
struct MimallocLowLevelAllocator
{
    static void* Malloc(std::size_t size) { return s_MiMalloc(size); }
    static void* Realloc(void*, std::size_t) { return nullptr; }
    static void Free(void* pointer, std::size_t) { s_MiFree(pointer); }
};

void BM_DefaultHeapOverMimalloc(benchmark::State& state)
{
    static VeltaDefaultAllocator<MimallocLowLevelAllocator> heap("ALLOC_BENCH_MIMALLOC");
    RunWorkload(
        state, [](std::size_t size) { return heap.Allocate(size, 16); },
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

void RegisterAll(bool haveMimalloc, const std::string& suffix)
{
    for (int resident : kResidentCounts)
    {
        benchmark::RegisterBenchmark(("BM_LabelAllocateFree" + suffix).c_str(),
                                     BM_LabelAllocateFree)
            ->Arg(resident);
        benchmark::RegisterBenchmark(("BM_GlibcMallocFree" + suffix).c_str(), BM_GlibcMallocFree)
            ->Arg(resident);
        benchmark::RegisterBenchmark(("BM_DefaultHeapDirect" + suffix).c_str(),
                                     BM_DefaultHeapDirect)
            ->Arg(resident);
        if (haveMimalloc)
        {
            benchmark::RegisterBenchmark(("BM_MimallocFree" + suffix).c_str(), BM_MimallocFree)
                ->Arg(resident);
            benchmark::RegisterBenchmark(("BM_DefaultHeapOverMimalloc" + suffix).c_str(),
                                         BM_DefaultHeapOverMimalloc)
                ->Arg(resident);
        }
    }
}

void PrintRatios(const RatioReporter& reporter, bool haveMimalloc, const std::string& suffix,
                 const char* setting)
{
    for (int resident : kResidentCounts)
    {
        const std::string run = suffix + "/" + std::to_string(resident);
        std::printf("%s, resident blocks %d: ratio_vs_malloc: %.3f (LabelAllocate+LabelFree time "
                    "/ malloc+free time)\n",
                    setting, resident,
                    reporter.Ratio("BM_LabelAllocateFree" + run, "BM_GlibcMallocFree" + run));
        if (haveMimalloc)
            std::printf("%s, resident blocks %d: ratio_vs_mimalloc: %.3f (LabelAllocate+LabelFree "
                        "time / mi_malloc+mi_free time)\n",
                        setting, resident,
                        reporter.Ratio("BM_LabelAllocateFree" + run, "BM_MimallocFree" + run));
        std::printf("%s, resident blocks %d: breakdown: default heap alone / malloc+free: %.3f",
                    setting, resident,
                    reporter.Ratio("BM_DefaultHeapDirect" + run, "BM_GlibcMallocFree" + run));
        if (haveMimalloc)
            std::printf(
                ", default heap over mimalloc / mi_malloc+mi_free: %.3f",
                reporter.Ratio("BM_DefaultHeapOverMimalloc" + run, "BM_MimallocFree" + run));
        std::printf("\n");
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist and the default label has its own heap.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();

    const bool haveMimalloc = LoadMimalloc();
    const std::string provider = MallocProvider();
    std::printf("malloc is provided by %s\n", provider.c_str());
    if (provider.find("mimalloc") != std::string::npos)
    {
        std::fprintf(stderr,
                     "mimalloc replaced the process's malloc; the glibc baseline is void\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    RegisterAll(haveMimalloc, "");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    {
        IdleThread second;
        RegisterAll(haveMimalloc, "/threaded");
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();

    PrintRatios(reporter, haveMimalloc, "", "one thread in the process");
    PrintRatios(reporter, haveMimalloc, "/threaded", "two threads in the process");
    if (!haveMimalloc)
        std::printf("ratio_vs_mimalloc: not measured (libmimalloc.so.2 could not be loaded)\n");
    return 0;
}
