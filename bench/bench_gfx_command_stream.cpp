// Fixed-payload device commands (a command id and a 64-byte matrix, as StoreWorldMatrix
// writes) through the client's 8 MiB command ring: the writer publishes every 64 commands, a
// reader thread reads each command back with the worker's element rules and sums its bytes.
// 100,000 commands (6.8 MB) per iteration; the iteration ends when the reader has read them all.
// The baseline moves the same bytes with memcpy on one thread: each payload copied into a
// buffer of the ring's size and back out of it, as writer and reader do.
// - "ratio_vs_memcpy": memcpy time / stream time. Target: at least 1/3.
// Checked: the reader's sum of what it read equals the sum of what was written.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandRing.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int kCommands = 100000;
constexpr int kPublishEvery = 64;
constexpr std::uint32_t kRing = 0x800000;

struct Payload
{
    float values[16];
};

Payload PayloadFor(int index)
{
    Payload payload;
    for (int i = 0; i < 16; ++i)
        payload.values[i] = static_cast<float>(index + i);
    return payload;
}

std::uint64_t SumOf(const Payload& payload)
{
    std::uint64_t sum = 0;
    for (float value : payload.values)
        sum += static_cast<std::uint64_t>(value);
    return sum;
}

std::uint64_t ExpectedSum()
{
    std::uint64_t sum = 0;
    for (int i = 0; i < kCommands; ++i)
        sum += kGfxCmdStoreWorldMatrix + SumOf(PayloadFor(i % 256));
    return sum;
}

// The ring and its reader thread, which reads batches of kCommands when asked.
class StreamPair
{
public:
    StreamPair()
    {
        m_Ring.Create(ThreadedStreamBuffer::kModeThreaded, kRing, kMemGfxThread);
        m_Reader = std::thread([this] { ReadLoop(); });
    }
    ~StreamPair()
    {
        GfxStream::Write<std::uint32_t>(m_Ring, 0);
        m_Ring.PublishWrittenData();
        m_Reader.join();
    }

    std::uint64_t WriteBatch(const std::vector<Payload>& payloads)
    {
        m_Done.store(false, std::memory_order_relaxed);
        for (int i = 0; i < kCommands; ++i)
        {
            GfxStream::WriteCommand(m_Ring, kGfxCmdStoreWorldMatrix);
            GfxStream::Write(m_Ring, payloads[i % payloads.size()]);
            if (i % kPublishEvery == kPublishEvery - 1)
                m_Ring.PublishWrittenData();
        }
        m_Ring.PublishWrittenData();
        while (!m_Done.load(std::memory_order_acquire))
            std::this_thread::yield();
        return m_Sum;
    }

private:
    void ReadLoop()
    {
        for (;;)
        {
            std::uint64_t sum = 0;
            for (int i = 0; i < kCommands; ++i)
            {
                const auto id = GfxStream::Read<std::uint32_t>(m_Ring);
                if (id == 0)
                    return;
                sum += id + SumOf(GfxStream::Read<Payload>(m_Ring));
                if (i % 128 == 127)
                    m_Ring.PublishReadData();
            }
            m_Ring.PublishReadData();
            m_Sum = sum;
            m_Done.store(true, std::memory_order_release);
        }
    }

    GfxCommandRing m_Ring;
    std::thread m_Reader;
    std::atomic<bool> m_Done{false};
    std::uint64_t m_Sum = 0;
};

std::vector<Payload> Payloads()
{
    std::vector<Payload> payloads;
    for (int i = 0; i < 256; ++i)
        payloads.push_back(PayloadFor(i));
    return payloads;
}

void BM_CommandStream(benchmark::State& state)
{
    static StreamPair* pair = new StreamPair();
    const std::vector<Payload> payloads = Payloads();
    std::uint64_t sum = 0;
    for (auto _ : state)
        sum = pair->WriteBatch(payloads);
    state.SetBytesProcessed(state.iterations() * kCommands * (4 + sizeof(Payload)));
    if (sum != ExpectedSum())
        state.SkipWithError("the reader read other bytes than were written");
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<Payload> payloads = Payloads();
    std::vector<char> ring(kRing);
    std::uint64_t sum = 0;
    for (auto _ : state)
    {
        sum = 0;
        std::size_t at = 0;
        for (int i = 0; i < kCommands; ++i)
        {
            const std::uint32_t id = kGfxCmdStoreWorldMatrix;
            if (at + 4 + sizeof(Payload) > ring.size())
                at = 0;
            std::memcpy(&ring[at], &id, 4);
            std::memcpy(&ring[at + 4], &payloads[i % payloads.size()], sizeof(Payload));
            std::uint32_t readId = 0;
            Payload read;
            std::memcpy(&readId, &ring[at], 4);
            std::memcpy(&read, &ring[at + 4], sizeof(Payload));
            benchmark::DoNotOptimize(read);
            sum += readId + SumOf(read);
            at += 4 + sizeof(Payload);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCommands * (4 + sizeof(Payload)));
    if (sum != ExpectedSum())
        state.SkipWithError("memcpy moved other bytes");
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("CommandStream", BM_CommandStream)->UseRealTime();
    benchmark::RegisterBenchmark("Memcpy", BM_Memcpy)->UseRealTime();
    RatioReporter reporter(RatioTime::Real);
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    reporter.CheckAtLeast("ratio_vs_memcpy (memcpy of the same bytes / command stream)",
                          reporter.Ratio("Memcpy", "CommandStream"), 1.0 / 3.0);
    return reporter.ExitCode();
}
