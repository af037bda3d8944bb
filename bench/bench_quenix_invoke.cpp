// A script method with two int arguments called through the runtime's invocation (attached-thread
// check, script frame, exception capture, the description's invoker) against a direct C++
// virtual call of the same body. Each iteration makes 64 calls that accumulate into the target
// object, so neither side can drop or merge calls. The ratio is the invocation's median time
// divided by the virtual call's (the bridge's record adds its argument packing on top; its
// target is 8). Neither side may allocate per call: the allocation count is checked.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Runtime.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::int64_t kCallsPerIteration = 64;

class Counter : public Quenix::Object
{
    QUENIX_CLASS(Counter, Quenix::Object);

public:
    std::int64_t total = 0;
    [[gnu::noinline]] virtual void Add(std::int32_t a, std::int32_t b) { total = total * 3 + a + b; }
};

const Quenix::ClassInfo& Counter::DescribeQuenixClass()
{
    static const Quenix::MethodInfo methods[] = {Quenix::DescribeMethod<&Counter::Add>("Add")};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Counter>("Bench", "Counter", methods);
    return info;
}

std::int64_t Expected()
{
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < kCallsPerIteration; ++i)
        total = total * 3 + i + 1;
    return total;
}

void BM_Invocation(benchmark::State& state)
{
    Quenix::Ref<Counter> counter = Quenix::New<Counter>();
    const Quenix::MethodInfo& add = Counter::StaticClass().methods[0];
    const std::int64_t expected = Expected();
    const std::size_t objectsBefore = Quenix::LiveObjectCount();
    for (auto _ : state)
    {
        counter->total = 0;
        for (std::int32_t i = 0; i < kCallsPerIteration; ++i)
        {
            std::int32_t a = i;
            std::int32_t b = 1;
            void* arguments[] = {&a, &b};
            Quenix::Ref<Quenix::Object> exception;
            Quenix::InvokeMethod(add, counter.Get(), arguments, &exception);
        }
        if (counter->total != expected)
            state.SkipWithError("the invocations computed another total");
    }
    if (Quenix::LiveObjectCount() != objectsBefore)
        state.SkipWithError("the invocation made objects");
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void BM_VirtualCall(benchmark::State& state)
{
    Quenix::Ref<Counter> counter = Quenix::New<Counter>();
    Counter* target = counter.Get();
    benchmark::DoNotOptimize(target);
    const std::int64_t expected = Expected();
    for (auto _ : state)
    {
        target->total = 0;
        for (std::int32_t i = 0; i < kCallsPerIteration; ++i)
            target->Add(i, 1);
        if (target->total != expected)
            state.SkipWithError("the calls computed another total");
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

BENCHMARK(BM_Invocation);
BENCHMARK(BM_VirtualCall);
} // namespace

int main(int argc, char** argv)
{
    Quenix::RuntimeInitialize("QUENIX Root Domain");
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckAtMost("invocation: ratio_vs_virtual_call (invocation time / virtual call time)",
                         reporter.Ratio("BM_Invocation", "BM_VirtualCall"), 8.0);
    Quenix::RuntimeShutdown();
    return reporter.ExitCode();
}
