// Reading an object of 50 scalar fields through its stored type tree against the plain stream
// read of the same bytes. The guided read keeps a read plan for the stored tree, as the
// serialized-file loader does per stored type: the first read records where each field lies,
// the others replay it. The ratio is the guided read time divided by the stream read time;
// BM_GuidedReadSearching is the read without a plan, every field found by name among the
// stored nodes. Target: at most 4. Every side checks, after its runs, that the object holds
// every stored value, and each read's length.
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
constexpr int kFieldsPerKind = 25;

// Field names are literals, as in the engine's own transfer functions.
#define VELTA_TWENTY_FIVE_NAMES(prefix)                                                           \
    prefix "0", prefix "1", prefix "2", prefix "3", prefix "4", prefix "5", prefix "6",          \
        prefix "7", prefix "8", prefix "9", prefix "10", prefix "11", prefix "12", prefix "13",  \
        prefix "14", prefix "15", prefix "16", prefix "17", prefix "18", prefix "19",            \
        prefix "20", prefix "21", prefix "22", prefix "23", prefix "24"
constexpr const char* kIntNames[kFieldsPerKind] = {VELTA_TWENTY_FIVE_NAMES("m_Int")};
constexpr const char* kFloatNames[kFieldsPerKind] = {VELTA_TWENTY_FIVE_NAMES("m_Float")};
#undef VELTA_TWENTY_FIVE_NAMES

// 25 int and 25 float fields, interleaved.
struct FiftyScalars
{
    std::int32_t ints[kFieldsPerKind] = {};
    float floats[kFieldsPerKind] = {};

    static const char* TypeName() { return "FiftyScalars"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < kFieldsPerKind; ++i)
        {
            transfer.Transfer(ints[i], kIntNames[i]);
            transfer.Transfer(floats[i], kFloatNames[i]);
        }
    }
};

FiftyScalars StoredValues()
{
    FiftyScalars object;
    for (int i = 0; i < kFieldsPerKind; ++i)
    {
        object.ints[i] = i;
        object.floats[i] = static_cast<float>(i) * 0.5f;
    }
    return object;
}

bool HoldsStoredValues(const FiftyScalars& object)
{
    const FiftyScalars stored = StoredValues();
    return std::equal(std::begin(object.ints), std::end(object.ints), std::begin(stored.ints)) &&
           std::equal(std::begin(object.floats), std::end(object.floats),
                      std::begin(stored.floats));
}

struct StoredObject
{
    TypeTree tree;
    dynamic_array<std::uint8_t> bytes;
};

StoredObject& Stored()
{
    static StoredObject stored = []
    {
        StoredObject made;
        FiftyScalars object = StoredValues();
        TypeTreeBuildTransfer build(made.tree, 0, &object, sizeof(object));
        build.Transfer(object, "Base");
        MemoryCacheWriter writer(made.bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(object, "Base");
        write.GetCachedWriter().CompleteWriting();
        return made;
    }();
    return stored;
}

void GuidedRead(benchmark::State& state, bool withPlan)
{
    StoredObject& stored = Stored();
    MemoryCacheReader reader(stored.bytes);
    TypeTreeReadPlan plan(stored.tree);
    FiftyScalars object;
    for (auto _ : state)
    {
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemDefault)
            .InitRead(reader, 0, stored.bytes.size());
        if (withPlan)
            transfer.UseReadPlan(plan);
        transfer.Transfer(object, "Base");
        if (transfer.GetCachedReader().EndRead() != stored.bytes.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(&object);
        benchmark::ClobberMemory();
    }
    if (!HoldsStoredValues(object))
        state.SkipWithError("guided read gave other values");
}

void BM_GuidedRead(benchmark::State& state) { GuidedRead(state, true); }
void BM_GuidedReadSearching(benchmark::State& state) { GuidedRead(state, false); }

void BM_StreamRead(benchmark::State& state)
{
    StoredObject& stored = Stored();
    MemoryCacheReader reader(stored.bytes);
    FiftyScalars object;
    for (auto _ : state)
    {
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(reader, 0, stored.bytes.size());
        transfer.Transfer(object, "Base");
        if (transfer.GetCachedReader().EndRead() != stored.bytes.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(&object);
        benchmark::ClobberMemory();
    }
    if (!HoldsStoredValues(object))
        state.SkipWithError("stream read gave other values");
}

BENCHMARK(BM_GuidedRead);
BENCHMARK(BM_GuidedReadSearching);
BENCHMARK(BM_StreamRead);

} // namespace

int main(int argc, char** argv)
{
    // The reading threads of the engine have their temporary arenas; so has this one.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("guided read of 50 scalar fields: ratio_vs_stream_read",
                         reporter.Ratio("BM_GuidedRead", "BM_StreamRead"), 4.0);
    return reporter.ExitCode();
}
