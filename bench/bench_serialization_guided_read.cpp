// Reading an object of 50 scalar fields through its stored type tree against the plain stream
// read of the same bytes. The guided read finds every field by name among the stored nodes
// (in stored order, so each search ends at the cached child or the one after it); the ratio is
// the guided read time divided by the stream read time.
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kFieldsPerKind = 25;

const std::vector<std::string>& FieldNames(const char* prefix)
{
    static std::map<std::string, std::vector<std::string>> names;
    std::vector<std::string>& list = names[prefix];
    if (list.empty())
        for (int i = 0; i < kFieldsPerKind; ++i)
            list.push_back(std::string(prefix) + std::to_string(i));
    return list;
}

// 25 int and 25 float fields, interleaved.
struct FiftyScalars
{
    std::int32_t ints[kFieldsPerKind] = {};
    float floats[kFieldsPerKind] = {};

    static const char* TypeName() { return "FiftyScalars"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const std::vector<std::string>& intNames = FieldNames("m_Int");
        static const std::vector<std::string>& floatNames = FieldNames("m_Float");
        for (int i = 0; i < kFieldsPerKind; ++i)
        {
            transfer.Transfer(ints[i], intNames[i].c_str());
            transfer.Transfer(floats[i], floatNames[i].c_str());
        }
    }
};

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
        FiftyScalars object;
        for (int i = 0; i < kFieldsPerKind; ++i)
        {
            object.ints[i] = i;
            object.floats[i] = static_cast<float>(i) * 0.5f;
        }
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

void BM_GuidedRead(benchmark::State& state)
{
    StoredObject& stored = Stored();
    MemoryCacheReader reader(stored.bytes);
    FiftyScalars object;
    for (auto _ : state)
    {
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemDefault)
            .InitRead(reader, 0, stored.bytes.size());
        transfer.Transfer(object, "Base");
        benchmark::DoNotOptimize(transfer.GetCachedReader().EndRead());
        benchmark::DoNotOptimize(object.floats[kFieldsPerKind - 1]);
    }
    if (object.ints[kFieldsPerKind - 1] != kFieldsPerKind - 1)
        state.SkipWithError("guided read gave other values");
}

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
        benchmark::DoNotOptimize(transfer.GetCachedReader().EndRead());
        benchmark::DoNotOptimize(object.floats[kFieldsPerKind - 1]);
    }
    if (object.ints[kFieldsPerKind - 1] != kFieldsPerKind - 1)
        state.SkipWithError("stream read gave other values");
}

BENCHMARK(BM_GuidedRead);
BENCHMARK(BM_StreamRead);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    const double ratio = reporter.Ratio("BM_GuidedRead", "BM_StreamRead");
    if (ratio > 0.0)
        std::printf("guided read of 50 scalar fields: ratio_vs_stream_read = %.2f\n", ratio);
    return 0;
}
