// Writing an object with a 1,000,000-element float array field to memory through the stream
// write transfer and reading it back with the stream read transfer, against a plain memcpy of
// the same bytes out and back.
//
// Subject, per iteration: a StreamWriteTransfer over a MemoryCacheWriter into a fresh byte
// array (growing block by block, shrunk to fit when writing completes), then a
// StreamReadTransfer over a MemoryCacheReader into a fresh object. Baseline, per iteration:
// a fresh buffer of the same size, a memcpy of the floats into it, a fresh float array and a
// memcpy back. Both allocate what they produce (byte arrays with the Default label), so the
// ratio compares the transfer machinery with the copies it cannot avoid; the writer grows its
// array by reallocation and shrinks it to fit the same way, which the allocator may do without
// copying. The ratio is the subject's time over the baseline's (target: at most 2); with
// --benchmark_repetitions the medians are used.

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

void BM_TransferWriteAndRead(benchmark::State& state)
{
    FloatArrayObject source = MakeSource();
    for (auto _ : state)
    {
        dynamic_array<std::uint8_t> bytes(kMemDefault);
        {
            MemoryCacheWriter writer(bytes);
            StreamWriteTransfer write(0);
            write.GetCachedWriter().InitWrite(writer);
            source.Transfer(write);
            write.GetCachedWriter().CompleteWriting();
        }
        FloatArrayObject read;
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0, kMemDynamicArray);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        read.Transfer(transfer);
        if (transfer.GetCachedReader().EndRead() != bytes.size())
            state.SkipWithError("short read");
        if (read.m_Values.size() != kElementCount ||
            std::memcmp(read.m_Values.data(), source.m_Values.data(),
                        kElementCount * sizeof(float)) != 0)
            state.SkipWithError("read back other values");
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kElementCount * sizeof(float));
}

void BM_MemcpyOutAndBack(benchmark::State& state)
{
    FloatArrayObject source = MakeSource();
    const std::size_t size = sizeof(std::int32_t) * 2 + kElementCount * sizeof(float);
    for (auto _ : state)
    {
        dynamic_array<std::uint8_t> bytes(kMemDefault);
        bytes.Resize(size, true);
        std::memcpy(bytes.data(), &source.m_Version, 4);
        std::memcpy(bytes.data() + 8, source.m_Values.data(), kElementCount * sizeof(float));
        FloatArrayObject read;
        read.m_Values.Resize(kElementCount, true);
        std::memcpy(&read.m_Version, bytes.data(), 4);
        std::memcpy(read.m_Values.data(), bytes.data() + 8, kElementCount * sizeof(float));
        benchmark::DoNotOptimize(read.m_Values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kElementCount * sizeof(float));
}

BENCHMARK(BM_TransferWriteAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOutAndBack)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The engine's start-up: the allocators exist.
    AllocatorRegistryInstance().EnsureThreadTempAllocator();

    RatioReporter reporter;
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;

    std::printf("ratio_vs_memcpy: %.3f (transfer write + read time / memcpy out + back time, "
                "1,000,000 floats; target at most 2)\n",
                reporter.Ratio("BM_TransferWriteAndRead", "BM_MemcpyOutAndBack"));
    return 0;
}
