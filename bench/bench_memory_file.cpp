// Writing a file of 8 MiB in 4 KiB pieces and reading it back: through a multi-block memory
// store against a std::vector, and through the writer-to-reader ring buffer against the same
// bytes passed over a mutex-guarded std::deque of blocks, bounded to the ring's four blocks.
// Ratios are subject time over baseline time (no target in the issue).
//
// The store and the vector are kept across iterations and written over, so that neither side's
// figure is decided by the page faults of fresh memory. Every piece carries a stamp (its
// position and the iteration); each side checks the stamp of every piece it reads back.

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

std::uint64_t Stamp(std::uint64_t iteration, std::uint64_t position)
{
    return iteration * kFileSize + position;
}

void StampPiece(std::vector<std::uint8_t>& piece, std::uint64_t stamp)
{
    std::memcpy(piece.data(), &stamp, sizeof(stamp));
}

// The deque holds at most as many bytes as the limited ring buffer has blocks for, so that
// its writer waits for the reader as the ring's does.
constexpr std::size_t kDequeLimit = 4 * RingBufferMemoryFileData::kBlockSize / kPiece;

bool HasStamp(const std::uint8_t* piece, std::uint64_t stamp)
{
    std::uint64_t found = 0;
    std::memcpy(&found, piece, sizeof(found));
    return found == stamp;
}

void BM_MultiBlocksWriteRead(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
    std::uint64_t iteration = 0;
    for (auto _ : state)
    {
        ++iteration;
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
        {
            StampPiece(piece, Stamp(iteration, position));
            data->Write(position, kPiece, piece.data());
        }
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
            if (data->Read(position, kPiece, piece.data()) != kPiece ||
                !HasStamp(piece.data(), Stamp(iteration, position)))
                state.SkipWithError("read back other bytes");
        benchmark::DoNotOptimize(piece.data());
    }
    if (data->Length() != kFileSize)
        state.SkipWithError("the file has another length");
    data->Release();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}

void BM_VectorWriteRead(benchmark::State& state)
{
    std::vector<std::uint8_t> piece(kPiece, 7);
    std::vector<std::uint8_t> file;
    std::uint64_t iteration = 0;
    for (auto _ : state)
    {
        ++iteration;
        file.clear();
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
        {
            StampPiece(piece, Stamp(iteration, position));
            file.insert(file.end(), piece.begin(), piece.end());
        }
        for (std::size_t position = 0; position < kFileSize; position += kPiece)
        {
            std::memcpy(piece.data(), file.data() + position, kPiece);
            if (!HasStamp(piece.data(), Stamp(iteration, position)))
                state.SkipWithError("read back other bytes");
        }
        benchmark::DoNotOptimize(piece.data());
    }
    if (file.size() != kFileSize)
        state.SkipWithError("the file has another length");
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
                {
                    StampPiece(out, position);
                    ring->Write(0, kPiece, out.data());
                }
                ring->FinishWriting();
                ring->SetBlocking(false);
            });
        std::uint64_t position = 0;
        while (position < kFileSize)
        {
            const std::uint64_t count = ring->Read(position, kPiece, piece.data());
            if (count == 0)
                break;
            // The writer writes whole pieces and the reader asks for whole pieces.
            if (count != kPiece || !HasStamp(piece.data(), position))
                state.SkipWithError("read other bytes");
            position += count;
            ring->ReleaseBefore(position);
        }
        writer.join();
        if (position != kFileSize)
            state.SkipWithError("read another length");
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
        std::condition_variable space;
        std::deque<std::vector<std::uint8_t>> queue;
        bool finished = false;
        std::thread writer(
            [&]
            {
                for (std::size_t position = 0; position < kFileSize; position += kPiece)
                {
                    std::vector<std::uint8_t> block(kPiece, 7);
                    StampPiece(block, position);
                    std::unique_lock lock(mutex);
                    space.wait(lock, [&] { return queue.size() < kDequeLimit; });
                    queue.push_back(std::move(block));
                    ready.notify_one();
                }
                std::lock_guard lock(mutex);
                finished = true;
                ready.notify_one();
            });
        std::uint64_t position = 0;
        for (;;)
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !queue.empty() || finished; });
            if (queue.empty())
                break;
            std::memcpy(piece.data(), queue.front().data(), kPiece);
            queue.pop_front();
            space.notify_one();
            if (!HasStamp(piece.data(), position))
                state.SkipWithError("read other bytes");
            position += kPiece;
        }
        writer.join();
        if (position != kFileSize)
            state.SkipWithError("read another length");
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
    if (!RunBenchmarksWithRatios(argc, argv, reporter))
        return 1;
    std::printf("ratio_vs_vector (multi-block store write and read): %.2f\n",
                reporter.Ratio("BM_MultiBlocksWriteRead", "BM_VectorWriteRead"));
    std::printf("ratio_vs_deque (ring buffer between two threads): %.2f\n",
                reporter.Ratio("BM_RingBufferStream", "BM_DequeStream"));
    return reporter.ExitCode();
}
