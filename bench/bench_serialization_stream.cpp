// Writing an object with a 1,000,000-element float array field to memory through the stream
// write transfer and reading it back with the stream read transfer, against a plain memcpy of
// the same bytes out and back.
//
// Subject, per iteration: a StreamWriteTransfer over a MemoryCacheWriter into a byte array,
// then a StreamReadTransfer over a MemoryCacheReader into an object. Baseline, per iteration:
// memcpys of the version, the count and the floats into a byte array and back into an object.
// Both sides keep their byte array and their read object across iterations, so that neither
// pays page faults of fresh memory: the ratio compares the transfer machinery with the copies
// it cannot avoid. Both check what they read: the version, changed every iteration, after each
// read, and every value after the last. The ratio is the subject's time over the baseline's
// (target: at most 2); with --benchmark_repetitions the medians are used.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace
{
constexpr std::size_t kElementCount = 1000000;
// The version, the element count and the elements.
constexpr std::size_t kStoredSize = 2 * sizeof(std::int32_t) + kElementCount * sizeof(float);

struct FloatArrayObject
{
    std::int32_t m_Version = 3;
    dynamic_array<float> m_Values;

    static const char* TypeName() { return "FloatArrayObject"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Version, "m_Version");
        transfer.Transfer(m_Values, "m_Values");
    }
};

FloatArrayObject MakeSource()
{
    FloatArrayObject object;
    object.m_Values.Resize(kElementCount);
    for (std::size_t i = 0; i < kElementCount; ++i)
        object.m_Values[i] = static_cast<float>(i) * 0.5f;
    return object;
}

// The read object must hold the source's values; the version, which changes every iteration,
// shows that this iteration wrote and read it.
bool ReadBackSource(const FloatArrayObject& read, const FloatArrayObject& source)
{
    return read.m_Version == source.m_Version && read.m_Values.size() == kElementCount &&
           std::memcmp(read.m_Values.data(), source.m_Values.data(),
                       kElementCount * sizeof(float)) == 0;
}

void BM_TransferWriteAndRead(benchmark::State& state)
{
    FloatArrayObject source = MakeSource();
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    FloatArrayObject read;
    for (auto _ : state)
    {
        ++source.m_Version;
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
        if (transfer.GetCachedReader().EndRead() != kStoredSize ||
            read.m_Version != source.m_Version)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
    if (!ReadBackSource(read, source))
        state.SkipWithError("read back other values");
    state.SetBytesProcessed(state.iterations() * kElementCount * sizeof(float));
}

void BM_MemcpyOutAndBack(benchmark::State& state)
{
    FloatArrayObject source = MakeSource();
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Resize(kStoredSize, true);
    FloatArrayObject read;
    for (auto _ : state)
    {
        ++source.m_Version;
        const std::uint32_t count = kElementCount;
        std::memcpy(bytes.data(), &source.m_Version, 4);
        std::memcpy(bytes.data() + 4, &count, 4);
        std::memcpy(bytes.data() + 8, source.m_Values.data(), kElementCount * sizeof(float));
        std::memcpy(&read.m_Version, bytes.data(), 4);
        std::uint32_t readCount = 0;
        std::memcpy(&readCount, bytes.data() + 4, 4);
        read.m_Values.Resize(readCount, true);
        std::memcpy(read.m_Values.data(), bytes.data() + 8, readCount * sizeof(float));
        if (read.m_Version != source.m_Version)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
    if (!ReadBackSource(read, source))
        state.SkipWithError("read back other values");
    state.SetBytesProcessed(state.iterations() * kElementCount * sizeof(float));
}

BENCHMARK(BM_TransferWriteAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOutAndBack)->Unit(benchmark::kMicrosecond);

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

    reporter.CheckAtMost("ratio_vs_memcpy (transfer write + read time / memcpy out + back "
                         "time, 1,000,000 floats)",
                         reporter.Ratio("BM_TransferWriteAndRead", "BM_MemcpyOutAndBack"), 2.0);
    return reporter.ExitCode();
}
