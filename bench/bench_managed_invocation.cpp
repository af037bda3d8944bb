// Calling a script method with two int arguments through ManagedInvocation (the record built on
// the stack, both arguments added, the exception captured), against a direct C++ virtual call
// of the same body. Both bodies add the arguments into a counter that is checked after the
// runs. Heap allocations (malloc, calloc, realloc, operator new) are counted during each timed
// loop; the invocation must make none per call. The ratio is the invocation's median time
// divided by the virtual call's (target: at most 8).
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace
{
std::atomic<std::uint64_t> g_Allocations{0};
std::uint64_t g_Sum = 0;
} // namespace

extern "C" void* malloc(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

namespace
{
[[gnu::noinline]] void Body(std::int32_t a, std::int32_t b)
{
    g_Sum += static_cast<std::uint64_t>(a + b);
}

class BenchTarget : public Quenix::Object
{
    QUENIX_CLASS(BenchTarget, Quenix::Object);

public:
    static void Accumulate(std::int32_t a, std::int32_t b) { Body(a, b); }
};

struct NativeTarget
{
    virtual ~NativeTarget() = default;
    virtual void Accumulate(std::int32_t a, std::int32_t b) { Body(a, b); }
};

const ScriptingMethod* g_Method = nullptr;
NativeTarget* g_Native = nullptr;

void BM_ManagedInvocation(benchmark::State& state)
{
    std::int32_t a = 1;
    const std::uint64_t before = g_Allocations.load();
    for (auto _ : state)
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(g_Method);
        invocation.AddInt(a);
        invocation.AddInt(2);
        ScriptingObjectPtr exception;
        invocation.InvokeChecked(&exception);
        if (exception.Get() != nullptr)
            state.SkipWithError("the script method raised");
        ++a;
    }
    state.counters["allocations_per_call"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_VirtualCall(benchmark::State& state)
{
    std::int32_t a = 1;
    const std::uint64_t before = g_Allocations.load();
    for (auto _ : state)
    {
        NativeTarget* target = g_Native;
        benchmark::DoNotOptimize(target);
        target->Accumulate(a, 2);
        ++a;
    }
    state.counters["allocations_per_call"] =
        static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ManagedInvocation);
BENCHMARK(BM_VirtualCall);
} // namespace

const Quenix::ClassInfo& BenchTarget::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&BenchTarget::Accumulate>("Accumulate")};
    static const ClassInfo info = DescribeClass<BenchTarget>("Bench", "BenchTarget", methods);
    return info;
}

int main(int argc, char** argv)
{
    Quenix::RegisterImage("Bench.dll").AddClass(BenchTarget::StaticClass());
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return 1;
    g_Method = ScriptingFindMethodByName(
        ScriptingClassFromName(ScriptingOpenAssembly(ScriptingDomainGet(), "Bench.dll"), "Bench", "BenchTarget"),
        "Accumulate", 2);
    NativeTarget native;
    g_Native = &native;

    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script method was found", g_Method != nullptr);
    if (g_Method == nullptr || !RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckResult("both bodies ran and accumulated", !reporter.AnyRunFailed() && g_Sum != 0);

    // The allocation check, outside the timing: a fixed number of calls makes no allocation.
    const std::uint64_t before = g_Allocations.load();
    for (std::int32_t i = 0; i < 100000; ++i)
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(g_Method);
        invocation.AddInt(i);
        invocation.AddInt(i);
        ScriptingObjectPtr exception;
        invocation.InvokeChecked(&exception);
    }
    reporter.CheckResult("no heap allocation in 100000 invocations", g_Allocations.load() == before);
    reporter.CheckAtMost("script invocation: ratio_vs_virtual_call (invocation time / virtual call time)",
                         reporter.Ratio("BM_ManagedInvocation", "BM_VirtualCall"), 8.0);
    ScriptingRuntimeShutdown();
    return reporter.ExitCode();
}
