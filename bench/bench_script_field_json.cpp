// Writing a script object with fifty scalar fields (25 ints, 25 floats) and a 1,000-float array
// to JSON text and reading the text back into another object, through the script-field command
// lists and the JSON transfers, against a hand-written RapidJSON writer and reader of the same
// members on a native object.
//
// Both sides change one field every iteration and check it after each read, and compare every
// value after the last. The ratio is the script side's time over the hand-written side's
// (target: at most 2).
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kSampleCount = 1000;
constexpr int kHalf = 25;

#define BENCH_INTS(X)                                                                                                  \
    X(i0) X(i1) X(i2) X(i3) X(i4) X(i5) X(i6) X(i7) X(i8) X(i9) X(i10) X(i11) X(i12) X(i13) X(i14) X(i15) X(i16)    \
        X(i17) X(i18) X(i19) X(i20) X(i21) X(i22) X(i23) X(i24)
#define BENCH_FLOATS(X)                                                                                                \
    X(f0) X(f1) X(f2) X(f3) X(f4) X(f5) X(f6) X(f7) X(f8) X(f9) X(f10) X(f11) X(f12) X(f13) X(f14) X(f15) X(f16)    \
        X(f17) X(f18) X(f19) X(f20) X(f21) X(f22) X(f23) X(f24)

class JsonBenchFields : public Quenix::Object
{
    QUENIX_CLASS(JsonBenchFields, Quenix::Object);

public:
#define BENCH_INT_MEMBER(name) std::int32_t name = 0;
#define BENCH_FLOAT_MEMBER(name) float name = 0;
    BENCH_INTS(BENCH_INT_MEMBER)
    BENCH_FLOATS(BENCH_FLOAT_MEMBER)
#undef BENCH_INT_MEMBER
#undef BENCH_FLOAT_MEMBER
    Quenix::Array<float> samples;
};

const Quenix::ClassInfo& JsonBenchFields::DescribeQuenixClass()
{
#define BENCH_FIELD(name) Quenix::DescribeField(&JsonBenchFields::name, #name),
    static const Quenix::FieldInfo fields[] = {BENCH_INTS(BENCH_FIELD) BENCH_FLOATS(BENCH_FIELD)
                                                   Quenix::DescribeField(&JsonBenchFields::samples, "samples")};
#undef BENCH_FIELD
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<JsonBenchFields>("Bench", "JsonBenchFields", fields);
    return info;
}

const char* const kIntNames[kHalf] = {
#define BENCH_NAME(name) #name,
    BENCH_INTS(BENCH_NAME)};
const char* const kFloatNames[kHalf] = {BENCH_FLOATS(BENCH_NAME)};
#undef BENCH_NAME

struct NativeFields
{
    std::int32_t i[kHalf] = {};
    float f[kHalf] = {};
    std::vector<float> samples;

    // The same members through the engine's JSON transfers (reported, not checked): what the
    // JSON transfers cost before any script field is involved.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int k = 0; k < kHalf; ++k)
            transfer.Transfer(i[k], kIntNames[k]);
        for (int k = 0; k < kHalf; ++k)
            transfer.Transfer(f[k], kFloatNames[k]);
        transfer.Transfer(samples, "samples");
    }
};

std::string WriteNative(const NativeFields& fields)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (int k = 0; k < kHalf; ++k)
    {
        writer.Key(kIntNames[k]);
        writer.Int(fields.i[k]);
    }
    for (int k = 0; k < kHalf; ++k)
    {
        writer.Key(kFloatNames[k]);
        writer.Double(static_cast<double>(fields.f[k]));
    }
    writer.Key("samples");
    writer.StartArray();
    for (float sample : fields.samples)
        writer.Double(static_cast<double>(sample));
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void ReadNative(const std::string& text, NativeFields& fields)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (!document.IsObject())
        return;
    for (int k = 0; k < kHalf; ++k)
    {
        auto member = document.FindMember(kIntNames[k]);
        if (member != document.MemberEnd() && member->value.IsInt())
            fields.i[k] = member->value.GetInt();
    }
    for (int k = 0; k < kHalf; ++k)
    {
        auto member = document.FindMember(kFloatNames[k]);
        if (member != document.MemberEnd() && member->value.IsNumber())
            fields.f[k] = static_cast<float>(member->value.GetDouble());
    }
    auto samples = document.FindMember("samples");
    if (samples == document.MemberEnd() || !samples->value.IsArray())
        return;
    fields.samples.resize(samples->value.Size());
    for (rapidjson::SizeType k = 0; k < samples->value.Size(); ++k)
        fields.samples[k] = static_cast<float>(samples->value[k].GetDouble());
}

float SampleValue(std::int32_t index)
{
    return static_cast<float>(index) * 0.25f;
}

void BM_ScriptFieldsToJsonAndBack(benchmark::State& state)
{
    ScriptCommandCacheHolder record;
    Quenix::Ref<JsonBenchFields> source = Quenix::New<JsonBenchFields>();
    source->samples = Quenix::Array<float>::New(kSampleCount);
    for (std::int32_t k = 0; k < kSampleCount; ++k)
        source->samples[k] = SampleValue(k);
    source->f24 = 1.5f;
    Quenix::Ref<JsonBenchFields> read = Quenix::New<JsonBenchFields>();
    const ScriptingClass* scriptClass = &JsonBenchFields::StaticClass();
    basic_string text;
    for (auto _ : state)
    {
        ++source->i0;
        {
            JsonWriteTransfer write(0);
            TransferScriptInstance(write, source.Get(), scriptClass, &record);
            write.OutputToString(text, 0);
        }
        JsonReadTransfer transfer(text.c_str(), 0, kMemTempAlloc);
        TransferScriptInstance(transfer, read.Get(), scriptClass, &record);
        if (read->i0 != source->i0)
            state.SkipWithError("read back another value");
        benchmark::ClobberMemory();
    }
    bool same = read->f24 == 1.5f && read->samples && read->samples.Length() == kSampleCount;
    for (std::int32_t k = 0; same && k < kSampleCount; ++k)
        same = read->samples[k] == SampleValue(k);
    if (!same)
        state.SkipWithError("read back other values");
}

void BM_HandWrittenRapidJson(benchmark::State& state)
{
    NativeFields source;
    source.samples.resize(kSampleCount);
    for (std::int32_t k = 0; k < kSampleCount; ++k)
        source.samples[static_cast<std::size_t>(k)] = SampleValue(k);
    source.f[24] = 1.5f;
    NativeFields read;
    for (auto _ : state)
    {
        ++source.i[0];
        const std::string text = WriteNative(source);
        ReadNative(text, read);
        if (read.i[0] != source.i[0])
            state.SkipWithError("read back another value");
        benchmark::DoNotOptimize(read.samples.data());
        benchmark::ClobberMemory();
    }
    bool same = read.f[24] == 1.5f && read.samples.size() == static_cast<std::size_t>(kSampleCount);
    for (std::int32_t k = 0; same && k < kSampleCount; ++k)
        same = read.samples[static_cast<std::size_t>(k)] == SampleValue(k);
    if (!same)
        state.SkipWithError("read back other values");
}

void BM_NativeFieldsThroughJsonTransfers(benchmark::State& state)
{
    NativeFields source;
    source.samples.resize(kSampleCount);
    for (std::int32_t k = 0; k < kSampleCount; ++k)
        source.samples[static_cast<std::size_t>(k)] = SampleValue(k);
    NativeFields read;
    basic_string text;
    for (auto _ : state)
    {
        ++source.i[0];
        {
            JsonWriteTransfer write(0);
            source.Transfer(write);
            write.OutputToString(text, 0);
        }
        JsonReadTransfer transfer(text.c_str(), 0, kMemTempAlloc);
        read.Transfer(transfer);
        if (read.i[0] != source.i[0])
            state.SkipWithError("read back another value");
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ScriptFieldsToJsonAndBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenRapidJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeFieldsThroughJsonTransfers)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    RegisterScriptApiClasses();
    Quenix::RegisterImage("Bench.dll").AddClass(JsonBenchFields::StaticClass());
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return 1;
    CreateScriptFieldHandlerTables();

    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    reporter.CheckAtMost("ratio_vs_hand_written (script fields to JSON and back / hand-written RapidJSON writer "
                         "and reader, 50 scalars and 1,000 floats)",
                         reporter.Ratio("BM_ScriptFieldsToJsonAndBack", "BM_HandWrittenRapidJson"), 2.0);
    ScriptingRuntimeShutdown();
    return reporter.ExitCode();
}
