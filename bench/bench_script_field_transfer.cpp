// Writing a script object with twenty number fields (ten ints, ten floats) and a 10,000-float
// array to memory and reading it back into another object, through the script-field command
// lists, against a hand-written transfer function of the same fields on a native object (the
// same stream transfers, the engine's array type).
//
// Both sides keep their byte array and their read object across iterations, change one field
// every iteration and check it after each read, and compare every value after the last. The
// ratio is the script side's time over the native side's (target: at most 2).
#include "Platform/Quenix/Array.h"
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
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr std::int32_t kSampleCount = 10000;
// Twenty 4-byte numbers, the count and the samples.
constexpr std::uint64_t kStoredSize = 20 * 4 + 4 + kSampleCount * sizeof(float);

class BenchFields : public Quenix::Object
{
    QUENIX_CLASS(BenchFields, Quenix::Object);

public:
    std::int32_t i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0, i9 = 0;
    float f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0;
    Quenix::Array<float> samples;
};

#define BENCH_FIELD(name) Quenix::DescribeField(&BenchFields::name, #name)
const Quenix::ClassInfo& BenchFields::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {
        BENCH_FIELD(i0), BENCH_FIELD(i1), BENCH_FIELD(i2), BENCH_FIELD(i3), BENCH_FIELD(i4), BENCH_FIELD(i5),
        BENCH_FIELD(i6), BENCH_FIELD(i7), BENCH_FIELD(i8), BENCH_FIELD(i9), BENCH_FIELD(f0), BENCH_FIELD(f1),
        BENCH_FIELD(f2), BENCH_FIELD(f3), BENCH_FIELD(f4), BENCH_FIELD(f5), BENCH_FIELD(f6), BENCH_FIELD(f7),
        BENCH_FIELD(f8), BENCH_FIELD(f9), BENCH_FIELD(samples),
    };
    static const Quenix::ClassInfo info = Quenix::DescribeClass<BenchFields>("Bench", "BenchFields", fields);
    return info;
}
#undef BENCH_FIELD

struct NativeFields
{
    std::int32_t i[10] = {};
    float f[10] = {};
    dynamic_array<float> samples;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(i[0], "i0");
        transfer.Transfer(i[1], "i1");
        transfer.Transfer(i[2], "i2");
        transfer.Transfer(i[3], "i3");
        transfer.Transfer(i[4], "i4");
        transfer.Transfer(i[5], "i5");
        transfer.Transfer(i[6], "i6");
        transfer.Transfer(i[7], "i7");
        transfer.Transfer(i[8], "i8");
        transfer.Transfer(i[9], "i9");
        transfer.Transfer(f[0], "f0");
        transfer.Transfer(f[1], "f1");
        transfer.Transfer(f[2], "f2");
        transfer.Transfer(f[3], "f3");
        transfer.Transfer(f[4], "f4");
        transfer.Transfer(f[5], "f5");
        transfer.Transfer(f[6], "f6");
        transfer.Transfer(f[7], "f7");
        transfer.Transfer(f[8], "f8");
        transfer.Transfer(f[9], "f9");
        transfer.Transfer(samples, "samples");
    }
};

float SampleValue(std::int32_t index)
{
    return static_cast<float>(index) * 0.25f;
}

void BM_ScriptFieldsWriteAndRead(benchmark::State& state)
{
    ScriptCommandCacheHolder record;
    Quenix::Ref<BenchFields> source = Quenix::New<BenchFields>();
    source->samples = Quenix::Array<float>::New(kSampleCount);
    for (std::int32_t k = 0; k < kSampleCount; ++k)
        source->samples[k] = SampleValue(k);
    source->f9 = 1.5f;
    Quenix::Ref<BenchFields> read = Quenix::New<BenchFields>();
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    const ScriptingClass* scriptClass = &BenchFields::StaticClass();
    for (auto _ : state)
    {
        ++source->i0;
        {
            MemoryCacheWriter writer(bytes);
            StreamWriteTransfer write(0);
            write.GetCachedWriter().InitWrite(writer);
            TransferScriptInstance(write, source.Get(), scriptClass, &record);
            write.GetCachedWriter().CompleteWriting();
        }
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0, kMemDynamicArray);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        TransferScriptInstance(transfer, read.Get(), scriptClass, &record);
        if (transfer.GetCachedReader().EndRead() != kStoredSize || read->i0 != source->i0)
            state.SkipWithError("short read");
        benchmark::ClobberMemory();
    }
    bool same = read->f9 == 1.5f && read->samples.Length() == kSampleCount;
    for (std::int32_t k = 0; same && k < kSampleCount; ++k)
        same = read->samples[k] == SampleValue(k);
    if (!same)
        state.SkipWithError("read back other values");
}

void BM_HandWrittenWriteAndRead(benchmark::State& state)
{
    NativeFields source;
    source.samples.Resize(kSampleCount);
    for (std::int32_t k = 0; k < kSampleCount; ++k)
        source.samples[static_cast<std::size_t>(k)] = SampleValue(k);
    source.f[9] = 1.5f;
    NativeFields read;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    for (auto _ : state)
    {
        ++source.i[0];
        {
            MemoryCacheWriter writer(bytes);
            StreamWriteTransfer write(0);
            write.GetCachedWriter().InitWrite(writer);
            source.Transfer(write);
            write.GetCachedWriter().CompleteWriting();
        }
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0, kMemDynamicArray);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        read.Transfer(transfer);
        if (transfer.GetCachedReader().EndRead() != kStoredSize || read.i[0] != source.i[0])
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(read.samples.data());
        benchmark::ClobberMemory();
    }
    bool same = read.f[9] == 1.5f && read.samples.size() == static_cast<std::size_t>(kSampleCount);
    for (std::int32_t k = 0; same && k < kSampleCount; ++k)
        same = read.samples[static_cast<std::size_t>(k)] == SampleValue(k);
    if (!same)
        state.SkipWithError("read back other values");
}

BENCHMARK(BM_ScriptFieldsWriteAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenWriteAndRead)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RegisterScriptApiClasses();
    Quenix::RegisterImage("Bench.dll").AddClass(BenchFields::StaticClass());
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return 1;
    CreateScriptFieldHandlerTables();

    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("ratio_vs_hand_written (script fields write + read time / hand-written transfer "
                         "write + read time, 20 numbers and 10,000 floats)",
                         reporter.Ratio("BM_ScriptFieldsWriteAndRead", "BM_HandWrittenWriteAndRead"), 2.0);
    ScriptingRuntimeShutdown();
    return reporter.ExitCode();
}
