// Choosing a pass stage's variant for the enabled keywords among 256 compiled variants (eight
// keywords on or off): the program's choice by keyword set, remembered per set after the first
// choice, against a linear scan that compares each variant's keyword name list with the
// requested one. Both check that they found the variant compiled for exactly the requested
// keywords. The ratio is the scan's time divided by the program's (target: at least 5).
#include "Runtime/Shaders/ChromaformProgram.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kKeywordCount = 8;
constexpr int kVariantCount = 1 << kKeywordCount;

struct Variants
{
    Chromaform::Program* program = new Chromaform::Program(kVariantCount, 1);
    std::vector<Chromaform::SubProgram*> subPrograms;
    std::vector<std::vector<std::string>> keywordLists;
    // Requests in a shuffled order: the set, the name list and the expected variant index.
    std::vector<ShaderKeywordSet> requestSets;
    std::vector<std::vector<std::string>> requestLists;
    std::vector<int> expected;

    Variants()
    {
        int indices[kKeywordCount];
        std::string names[kKeywordCount];
        for (int k = 0; k < kKeywordCount; ++k)
        {
            names[k] = "_BENCH_KEYWORD_" + std::to_string(k);
            indices[k] = ShaderKeyword::Create(names[k].c_str());
        }
        std::vector<ShaderKeywordSet> sets;
        for (int v = 0; v < kVariantCount; ++v)
        {
            ShaderKeywordSet set;
            std::vector<std::string> list;
            for (int k = 0; k < kKeywordCount; ++k)
                if (v & (1 << k))
                {
                    set.Enable(indices[k]);
                    list.push_back(names[k]);
                }
            auto subProgram =
                std::make_unique<Chromaform::SubProgram>(0, set, dynamic_array<std::uint8_t>());
            subPrograms.push_back(subProgram.get());
            program->AddSubProgram(std::move(subProgram));
            keywordLists.push_back(list);
            sets.push_back(set);
        }
        std::vector<int> order(kVariantCount);
        for (int v = 0; v < kVariantCount; ++v)
            order[v] = v;
        std::shuffle(order.begin(), order.end(), std::mt19937(22));
        for (int v : order)
        {
            requestSets.push_back(sets[v]);
            requestLists.push_back(keywordLists[v]);
            expected.push_back(v);
        }
    }
};

Variants& GetVariants()
{
    static Variants variants;
    return variants;
}

void BM_ProgramSelectsByKeywordSet(benchmark::State& state)
{
    Variants& variants = GetVariants();
    std::size_t next = 0;
    for (auto _ : state)
    {
        Chromaform::SubProgram* found =
            variants.program->SelectSubProgram(variants.requestSets[next], nullptr, nullptr);
        if (found != variants.subPrograms[variants.expected[next]])
            state.SkipWithError("the program chose another variant");
        benchmark::DoNotOptimize(found);
        if (++next == variants.requestSets.size())
            next = 0;
    }
}

void BM_LinearScanOfKeywordLists(benchmark::State& state)
{
    Variants& variants = GetVariants();
    std::size_t next = 0;
    for (auto _ : state)
    {
        const std::vector<std::string>& requested = variants.requestLists[next];
        int found = -1;
        for (std::size_t v = 0; v < variants.keywordLists.size(); ++v)
            if (variants.keywordLists[v] == requested)
            {
                found = static_cast<int>(v);
                break;
            }
        if (found != variants.expected[next])
            state.SkipWithError("the scan found another variant");
        benchmark::DoNotOptimize(found);
        if (++next == variants.requestLists.size())
            next = 0;
    }
}

BENCHMARK(BM_ProgramSelectsByKeywordSet);
BENCHMARK(BM_LinearScanOfKeywordLists);
} // namespace

int main(int argc, char** argv)
{
    ShaderKeywordRegistry::Initialize();
    GetVariants();
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 5}))
        return 1;
    reporter.CheckResult("every request found the variant of its keywords", !reporter.AnyRunFailed());
    reporter.CheckAtLeast(
        "variant selection: ratio_vs_linear_scan (scan time / program time)",
        reporter.Ratio("BM_LinearScanOfKeywordLists", "BM_ProgramSelectsByKeywordSet"), 5.0);
    return reporter.ExitCode();
}
