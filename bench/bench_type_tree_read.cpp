// Reading a stored type tree in the blob form against copying the same bytes: the blob form
// is meant to cost little more than its two block copies (plus the checks that keep a damaged
// tree from being used). The ratio is the read time divided by the copy time (no target in the
// issue). The read must succeed and give the stored tree's nodes; the copy, the stored bytes.
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kFileFormatVersion = 17;

// A class of 64 structure fields of 6 members each, names half common, half own.
dynamic_array<std::uint8_t> StoredTree()
{
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "BenchmarkClass");
    for (int field = 0; field < 64; ++field)
    {
        TypeTreeIterator structure = tree.AppendChild(tree.Root());
        tree.SetName(structure, ("m_Field" + std::to_string(field)).c_str());
        tree.SetType(structure, field % 2 ? "Vector3f" : "MyStruct");
        for (int member = 0; member < 6; ++member)
        {
            TypeTreeIterator leaf = tree.AppendChild(structure);
            tree.SetName(leaf,
                         member % 2 ? "m_Name" : ("m_Member" + std::to_string(member)).c_str());
            tree.SetType(leaf, "float");
            tree.MutableNode(leaf).m_ByteSize = 4;
        }
    }
    dynamic_array<std::uint8_t> stored;
    WriteTypeTree(tree, stored, kFileFormatVersion, false);
    return stored;
}

const dynamic_array<std::uint8_t>& Stored()
{
    static const dynamic_array<std::uint8_t> stored = StoredTree();
    return stored;
}

void BM_ReadBlobTypeTree(benchmark::State& state)
{
    const dynamic_array<std::uint8_t>& stored = Stored();
    TypeTree tree;
    for (auto _ : state)
    {
        const std::uint8_t* cursor = stored.data();
        if (!ReadTypeTree(tree, cursor, stored.end(), kFileFormatVersion, false) ||
            cursor != stored.end())
            state.SkipWithError("the stored tree did not read");
        benchmark::ClobberMemory();
    }
    // The root, 64 structures and 6 members in each.
    if (tree.NodeCount() != 1 + 64 * 7)
        state.SkipWithError("the tree read has other nodes");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stored.size()));
}

void BM_CopyStoredBytes(benchmark::State& state)
{
    const dynamic_array<std::uint8_t>& stored = Stored();
    std::vector<std::uint8_t> copy(stored.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), stored.data(), stored.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(copy.data(), stored.data(), stored.size()) != 0)
        state.SkipWithError("the copy holds other bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stored.size()));
}

BENCHMARK(BM_ReadBlobTypeTree);
BENCHMARK(BM_CopyStoredBytes);

} // namespace

int main(int argc, char** argv)
{
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    if (const double ratio = reporter.Ratio("BM_ReadBlobTypeTree", "BM_CopyStoredBytes");
        ratio > 0.0)
        std::printf("blob type tree: ratio_vs_memcpy = %.2f (read time / copy time of the same "
                    "%zu bytes)\n",
                    ratio, Stored().size());
    return reporter.ExitCode();
}
