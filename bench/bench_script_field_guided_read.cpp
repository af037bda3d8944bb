// Reading a script object of fifty fields (25 ints, 25 floats) through the type tree of an older
// version of its class, in which five fields had other names and five floats were stored as
// ints (widened since), against the stream read of the same object's current-version bytes (the read that
// a file of the current version gets).
//
// The guided read replays its read plan as the serialized file does for every object of a
// type. Both sides check one field after each read and every value after the last. The ratio
// is the guided read's time over the stream read's (target: at most 4).
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr int kHalf = 25;

#define BENCH_INTS(X)                                                                                                  \
    X(i0) X(i1) X(i2) X(i3) X(i4) X(i5) X(i6) X(i7) X(i8) X(i9) X(i10) X(i11) X(i12) X(i13) X(i14) X(i15) X(i16)    \
        X(i17) X(i18) X(i19) X(i20) X(i21) X(i22) X(i23) X(i24)
#define BENCH_FLOATS(X)                                                                                                \
    X(f0) X(f1) X(f2) X(f3) X(f4) X(f5) X(f6) X(f7) X(f8) X(f9) X(f10) X(f11) X(f12) X(f13) X(f14) X(f15) X(f16)    \
        X(f17) X(f18) X(f19) X(f20) X(f21) X(f22) X(f23) X(f24)

class GuidedBenchFields : public Quenix::Object
{
    QUENIX_CLASS(GuidedBenchFields, Quenix::Object);

public:
#define BENCH_INT_MEMBER(name) std::int32_t name = 0;
#define BENCH_FLOAT_MEMBER(name) float name = 0;
    BENCH_INTS(BENCH_INT_MEMBER)
    BENCH_FLOATS(BENCH_FLOAT_MEMBER)
#undef BENCH_INT_MEMBER
#undef BENCH_FLOAT_MEMBER
};

const Quenix::ClassInfo& GuidedBenchFields::DescribeQuenixClass()
{
#define BENCH_FIELD(name) Quenix::DescribeField(&GuidedBenchFields::name, #name),
    static const Quenix::FieldInfo fields[] = {BENCH_INTS(BENCH_FIELD) BENCH_FLOATS(BENCH_FIELD)};
#undef BENCH_FIELD
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<GuidedBenchFields>("Bench", "GuidedBenchFields", fields);
    return info;
}

const char* const kIntNames[kHalf] = {
#define BENCH_NAME(name) #name,
    BENCH_INTS(BENCH_NAME)};
const char* const kFloatNames[kHalf] = {BENCH_FLOATS(BENCH_NAME)};
#undef BENCH_NAME
// The older version's names of i0 ... i4.
const char* const kFormerNames[5] = {"count0", "count1", "count2", "count3", "count4"};

std::int32_t IntValue(int index)
{
    return 100 + index;
}

// Whole numbers for the fields that were stored as ints.
float FloatValue(int index)
{
    return index < 5 ? static_cast<float>(index) : 0.5f * static_cast<float>(index);
}

// The older version: i0 ... i4 under their former names, f0 ... f4 as ints.
struct OlderFields
{
    std::int32_t i[kHalf] = {};
    std::int32_t whole[5] = {};
    float f[kHalf] = {};

    static const char* TypeName() { return "QuenixBehaviour"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int k = 0; k < kHalf; ++k)
            transfer.Transfer(i[k], k < 5 ? kFormerNames[k] : kIntNames[k]);
        for (int k = 0; k < kHalf; ++k)
        {
            if (k < 5)
                transfer.Transfer(whole[k], kFloatNames[k]);
            else
                transfer.Transfer(f[k], kFloatNames[k]);
        }
    }
};

void Fill(OlderFields& fields)
{
    for (int k = 0; k < kHalf; ++k)
    {
        fields.i[k] = IntValue(k);
        fields.f[k] = FloatValue(k);
    }
    for (int k = 0; k < 5; ++k)
        fields.whole[k] = k;
}

bool ReadBackTheValues(const GuidedBenchFields& read)
{
    const std::int32_t* ints = &read.i0;
    const float* floats = &read.f0;
    for (int k = 0; k < kHalf; ++k)
        if (ints[k] != IntValue(k) || floats[k] != FloatValue(k))
            return false;
    return true;
}

void BM_GuidedReadOfOlderVersion(benchmark::State& state)
{
    OlderFields older;
    Fill(older);
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(older, "Base");
    }
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        older.Transfer(write);
        write.GetCachedWriter().CompleteWriting();
    }
    ScriptCommandCacheHolder record;
    TypeTreeReadPlan plan(tree);
    Quenix::Ref<GuidedBenchFields> read = Quenix::New<GuidedBenchFields>();
    const ScriptingClass* scriptClass = &GuidedBenchFields::StaticClass();
    for (auto _ : state)
    {
        read->i24 = 0;
        MemoryCacheReader reader(bytes);
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDynamicArray).InitRead(reader, 0, bytes.size());
        transfer.UseReadPlan(plan);
        if (transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0) != kSafeReadFieldAbsent)
        {
            TransferScriptInstance(transfer, read.Get(), scriptClass, &record);
            transfer.EndNode();
        }
        transfer.GetCachedReader().EndRead();
        if (read->i24 != IntValue(24))
            state.SkipWithError("read back another value");
        benchmark::ClobberMemory();
    }
    if (!ReadBackTheValues(*read))
        state.SkipWithError("read back other values");
}

void BM_StreamReadOfCurrentVersion(benchmark::State& state)
{
    ScriptCommandCacheHolder record;
    const ScriptingClass* scriptClass = &GuidedBenchFields::StaticClass();
    Quenix::Ref<GuidedBenchFields> source = Quenix::New<GuidedBenchFields>();
    std::int32_t* ints = &source->i0;
    float* floats = &source->f0;
    for (int k = 0; k < kHalf; ++k)
    {
        ints[k] = IntValue(k);
        floats[k] = FloatValue(k);
    }
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        TransferScriptInstance(write, source.Get(), scriptClass, &record);
        write.GetCachedWriter().CompleteWriting();
    }
    Quenix::Ref<GuidedBenchFields> read = Quenix::New<GuidedBenchFields>();
    for (auto _ : state)
    {
        read->i24 = 0;
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0, kMemDynamicArray);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        TransferScriptInstance(transfer, read.Get(), scriptClass, &record);
        transfer.GetCachedReader().EndRead();
        if (read->i24 != IntValue(24))
            state.SkipWithError("read back another value");
        benchmark::ClobberMemory();
    }
    if (!ReadBackTheValues(*read))
        state.SkipWithError("read back other values");
}

BENCHMARK(BM_GuidedReadOfOlderVersion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamReadOfCurrentVersion)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RegisterScriptApiClasses();
    Quenix::RegisterImage("Bench.dll").AddClass(GuidedBenchFields::StaticClass());
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return 1;
    CreateScriptFieldHandlerTables();
    RegisterBuiltinConverters();
    for (int k = 0; k < 5; ++k)
        RegisterRenamedField("GuidedBenchFields", kFormerNames[k], kIntNames[k]);

    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("ratio_vs_stream_read (guided read of an older version with 5 renamed and 5 converted "
                         "fields of 50 / stream read of the current version)",
                         reporter.Ratio("BM_GuidedReadOfOlderVersion", "BM_StreamReadOfCurrentVersion"), 4.0);
    ScriptingRuntimeShutdown();
    return reporter.ExitCode();
}
