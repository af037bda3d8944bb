// Writing a file of 8 MiB in 4 KiB pieces and reading it back: through a multi-block memory
// store against a growing std::vector, and through the writer-to-reader ring buffer against
// the same bytes passed over a mutex-guarded std::deque of blocks. Ratios are subject time
// over baseline time.

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"
#include "Runtime/Storage/MemoryFiles/RingBufferMemoryFileData.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr std::size_t kFileSize = 8 << 20;
constexpr std::size_t kPiece = 4096;

void BM_MultiBlocksWriteRead(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    for (auto _ : state)
    {
        auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
            data->Write(position, kPiece, piece.data());
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
            data->Read(position, kPiece, piece.data());
        benchmark::DoNotOptimize(piece.data());
        data->Release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}

void BM_VectorWriteRead(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    for (auto _ : state)
    {
        std::vector<std::uint8_t> file;
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
            file.insert(file.end(), piece.begin(), piece.end());
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
            std::memcpy(piece.data(), file.data() + position, kPiece);
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}

void BM_RingBufferStream(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    for (auto _ : state)
    {
        auto* ring = MemoryFileData::Create<RingBufferMemoryFileData>(kMemFile);
        ring->SetUnlimited(false);
        std::thread writer(
            [&]
            {
                std::vector<std::uint8_t> out(kPiece, 7);
                for (std::size_t position = 0; position < kFileSize; position += kPiece)
                    ring->Write(0, kPiece, out.data());
                ring->FinishWriting();
                ring->SetBlocking(false);
            });
        std::uint64_t position = 0;
        while (position < kFileSize)
        {
            const std::uint64_t count = ring->Read(position, kPiece, piece.data());
            if (count == 0)
                break;
            position += count;
            ring->ReleaseBefore(position);
        }
        writer.join();
        benchmark::DoNotOptimize(piece.data());
        ring->Release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}

void BM_DequeStream(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    for (auto _ : state)
    {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::vector<std::uint8_t>> queue;
        bool finished = false;
        std::thread writer(
            [&]
            {
                for (std::size_t position = 0; position < kFileSize; position += kPiece)
                {
                    std::vector<std::uint8_t> block(kPiece, 7);
                    std::lock_guard lock(mutex);
                    queue.push_back(std::move(block));
                    ready.notify_one();
                }
                std::lock_guard lock(mutex);
                finished = true;
                ready.notify_one();
            });
        for (;;)
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !queue.empty() || finished; });
            if (queue.empty())
                break;
            std::memcpy(piece.data(), queue.front().data(), kPiece);
            queue.pop_front();
        }
        writer.join();
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}
} // namespace

int main(int argc, char** argv)
{
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    benchmark::RegisterBenchmark("BM_MultiBlocksWriteRead", BM_MultiBlocksWriteRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VectorWriteRead", BM_VectorWriteRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RingBufferStream", BM_RingBufferStream)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_DequeStream", BM_DequeStream)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    if (ran)
    {
        std::printf("ratio_vs_vector (multi-block store write and read): %.2f\n",
                    reporter.Ratio("BM_MultiBlocksWriteRead", "BM_VectorWriteRead"));
        std::printf("ratio_vs_deque (ring buffer between two threads): %.2f\n",
                    reporter.Ratio("BM_RingBufferStream", "BM_DequeStream"));
    }
    return ran ? 0 : 1;
}
