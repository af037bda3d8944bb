// Resolving the signature texts of the script API's 895 internal calls: the runtime's table,
// in which each call is registered under its bare name and a text resolves through the text
// before "(", against std::unordered_map<std::string, void*> holding the same signature texts
// themselves as keys. Both look the same texts up in the same shuffled order (the map with the
// texts already built as std::string, so it allocates nothing either), and both compare the
// function found with the one expected. The ratio is the table's median time divided by the
// map's (target: at most 1.5).
#include "Platform/Quenix/InternalCallTable.h"
#include "Runtime/Scripting/InternalCallNames.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Parameter lists of the shapes the wrappers ask with.
constexpr const char* kParameterLists[] = {
    "()",
    "(System.Single)",
    "(System.String)",
    "(VeltaEngine.Vector3&)",
    "(VeltaEngine.Object,System.Single)",
    "(System.String,System.Int32,System.Boolean)",
    "(VeltaEngine.Camera,VeltaEngine.Camera/StereoscopicEye,VeltaEngine.Matrix4x4&)",
    "(VeltaEngine.Experimental.Director.PlayableHandle&,System.String,System.Single)",
};

struct Calls
{
    std::vector<char> functions = std::vector<char>(kInternalCallNameCount);
    std::vector<std::string> signatures; // in lookup order
    std::vector<const void*> expected;   // in lookup order
    InternalCallTable table;
    std::unordered_map<std::string, void*> baseline;

    Calls()
    {
        std::size_t index = 0;
        for (const InternalCallFamilyNames& family : InternalCallNamesByFamily())
        {
            for (const char* name : family.names)
            {
                void* function = &functions[index];
                table.Add(name, function);
                signatures.push_back(std::string(name) +
                                     kParameterLists[index % std::size(kParameterLists)]);
                baseline.emplace(signatures.back(), function);
                expected.push_back(function);
                ++index;
            }
        }
        std::vector<std::size_t> order(signatures.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(15));
        std::vector<std::string> shuffledSignatures;
        std::vector<const void*> shuffledExpected;
        for (std::size_t i : order)
        {
            shuffledSignatures.push_back(signatures[i]);
            shuffledExpected.push_back(expected[i]);
        }
        signatures.swap(shuffledSignatures);
        expected.swap(shuffledExpected);
    }
};

Calls& GetCalls()
{
    static Calls calls;
    return calls;
}

void BM_ResolveInternalCall(benchmark::State& state)
{
    const Calls& calls = GetCalls();
    std::size_t next = 0;
    for (auto _ : state)
    {
        const void* found = calls.table.Resolve(calls.signatures[next].c_str());
        if (found != calls.expected[next])
            state.SkipWithError("a signature text resolved to another function");
        benchmark::DoNotOptimize(found);
        if (++next == calls.signatures.size())
            next = 0;
    }
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const Calls& calls = GetCalls();
    std::size_t next = 0;
    for (auto _ : state)
    {
        const auto entry = calls.baseline.find(calls.signatures[next]);
        const void* found = entry != calls.baseline.end() ? entry->second : nullptr;
        if (found != calls.expected[next])
            state.SkipWithError("a signature text gave another function");
        benchmark::DoNotOptimize(found);
        if (++next == calls.signatures.size())
            next = 0;
    }
}

BENCHMARK(BM_ResolveInternalCall);
BENCHMARK(BM_UnorderedMapLookup);

} // namespace

int main(int argc, char** argv)
{
    GetCalls();
    // Short lookups that other processes on the machine disturb: the two run interleaved in
    // random order, five times each, and the medians are compared. Options given on the
    // command line come after these and take precedence.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int argumentCount = static_cast<int>(arguments.size());
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argumentCount, arguments.data(), reporter))
        return 1;
    reporter.CheckResult("every signature text resolved to its own function",
                         !reporter.AnyRunFailed());
    reporter.CheckAtMost(
        "internal-call resolution: ratio_vs_unordered_map (table time / unordered map time)",
        reporter.Ratio("BM_ResolveInternalCall", "BM_UnorderedMapLookup"), 1.5);
    return reporter.ExitCode();
}
