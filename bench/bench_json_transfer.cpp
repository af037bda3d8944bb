// Writing a configuration-like record (a few scalars, a string, a nested vector and a
// 1,000-element int array) as compact JSON text through JsonWriteTransfer and reading it back
// through JsonReadTransfer, against the same work done with RapidJSON directly.
//
// Subject, per iteration: a JsonWriteTransfer over the record's transfer function, its text
// printed with OutputToString, then a JsonReadTransfer of that text into a fresh record.
// Baseline, per iteration: the same text written with RapidJSON's writer calls in the same
// order, then parsed into a RapidJSON document whose members are looked up and converted by
// hand into a fresh record. Both allocate through their own allocators (the subject under the
// TempAlloc label, the baseline with the C allocator). The ratio is the subject's time over the
// baseline's; with --benchmark_repetitions the medians are used (no target in the issue). Both
// sides check, after each read, that the fresh record holds every value of the source.

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int kElementCount = 1000;

struct Record
{
    std::int32_t m_Count = 0;
    float m_Ratio = 0.0f;
    bool m_Enabled = false;
    basic_string m_Name;
    Vector3f m_Position;
    dynamic_array<std::int32_t> m_Values;

    static const char* TypeName() { return "Record"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "count");
        transfer.Transfer(m_Ratio, "ratio");
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Transfer(m_Name, "name");
        transfer.Transfer(m_Position, "position");
        transfer.Transfer(m_Values, "values");
    }
};

bool SameRecord(const Record& read, const Record& source)
{
    return read.m_Count == source.m_Count && read.m_Ratio == source.m_Ratio &&
           read.m_Enabled == source.m_Enabled && read.m_Name == source.m_Name &&
           read.m_Position == source.m_Position && read.m_Values.size() == source.m_Values.size() &&
           std::equal(read.m_Values.begin(), read.m_Values.end(), source.m_Values.begin());
}

Record MakeSource()
{
    Record record;
    record.m_Count = 12345;
    record.m_Ratio = 0.75f;
    record.m_Enabled = true;
    record.m_Name = "session configuration";
    record.m_Position = Vector3f(1, 2, 3);
    for (int i = 0; i < kElementCount; ++i)
        record.m_Values.PushBack(i * 7);
    return record;
}

void BM_JsonTransferWriteAndRead(benchmark::State& state)
{
    Record source = MakeSource();
    for (auto _ : state)
    {
        basic_string text;
        {
            JsonWriteTransfer write(0);
            source.Transfer(write);
            write.OutputToString(text, 0);
        }
        Record read;
        JsonReadTransfer transfer(text.c_str(), 0, kMemTempAlloc);
        read.Transfer(transfer);
        if (!SameRecord(read, source))
            state.SkipWithError("read back other values");
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
}

float MemberFloat(const rapidjson::Value& object, const char* name)
{
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsNumber()
               ? static_cast<float>(member->value.GetDouble())
               : 0.0f;
}

void BM_RapidJsonWriteAndRead(benchmark::State& state)
{
    Record source = MakeSource();
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        {
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("count");
            writer.Int(source.m_Count);
            writer.Key("ratio");
            writer.Double(source.m_Ratio);
            writer.Key("enabled");
            writer.Bool(source.m_Enabled);
            writer.Key("name");
            writer.String(source.m_Name.c_str(),
                          static_cast<rapidjson::SizeType>(source.m_Name.size()));
            writer.Key("position");
            writer.StartObject();
            writer.Key("x");
            writer.Double(source.m_Position.x);
            writer.Key("y");
            writer.Double(source.m_Position.y);
            writer.Key("z");
            writer.Double(source.m_Position.z);
            writer.EndObject();
            writer.Key("values");
            writer.StartArray();
            for (std::int32_t value : source.m_Values)
                writer.Int(value);
            writer.EndArray();
            writer.EndObject();
        }
        std::string text(buffer.GetString(), buffer.GetSize());

        Record read;
        rapidjson::Document document;
        document.Parse(text.c_str());
        read.m_Count = document["count"].GetInt();
        read.m_Ratio = MemberFloat(document, "ratio");
        read.m_Enabled = document["enabled"].GetBool();
        read.m_Name.AssignChars(document["name"].GetString(), document["name"].GetStringLength());
        const rapidjson::Value& position = document["position"];
        read.m_Position = Vector3f(MemberFloat(position, "x"), MemberFloat(position, "y"),
                                   MemberFloat(position, "z"));
        const rapidjson::Value& values = document["values"];
        read.m_Values.Resize(values.Size());
        for (rapidjson::SizeType i = 0; i < values.Size(); ++i)
            read.m_Values[i] = values[i].GetInt();
        if (!SameRecord(read, source))
            state.SkipWithError("read back other values");
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_JsonTransferWriteAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonWriteAndRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();

    // One thread does all the work: its processor time, which other programs on a busy machine
    // do not inflate.
    RatioReporter reporter(RatioTime::Cpu);
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;

    std::printf("ratio_vs_rapidjson: %.3f (JSON transfer write + read time / hand-written "
                "RapidJSON write + read time, a record with a %d-element array)\n",
                reporter.Ratio("BM_JsonTransferWriteAndRead", "BM_RapidJsonWriteAndRead"),
                kElementCount);
    return reporter.ExitCode();
}
