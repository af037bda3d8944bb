#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
TEST(ThreadedStreamBuffer, NewBufferIsAnEmptyReadOnlyView)
{
    ThreadedStreamBuffer buffer;
    EXPECT_EQ(buffer.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_EQ(buffer.GetWrittenSize(), 0u);
}

// The third range does not fit before the end of a 64-byte ring and moves to its start, on
// the writer's side and, asked for the same ranges, on the reader's.
TEST(ThreadedStreamBuffer, RangeThatDoesNotFitMovesToTheRingStartOnBothSides)
{
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 64, kMemUtility);
    const char* start = static_cast<const char*>(buffer.GetBuffer());

    for (int i = 0; i < 2; ++i)
        std::memset(buffer.GetWriteDataPointer(24, 4), 'a' + i, 24);
    buffer.PublishWrittenData();
    for (int i = 0; i < 2; ++i)
    {
        const char* range = static_cast<const char*>(buffer.GetReadDataPointer(24, 4));
        EXPECT_EQ(range, start + 24 * i);
        EXPECT_EQ(range[0], 'a' + i);
    }
    buffer.PublishReadData();

    char* third = static_cast<char*>(buffer.GetWriteDataPointer(24, 4));
    EXPECT_EQ(third, start);
    std::memset(third, 'c', 24);
    buffer.PublishWrittenData();
    const char* read = static_cast<const char*>(buffer.GetReadDataPointer(24, 4));
    EXPECT_EQ(read, start);
    EXPECT_EQ(read[23], 'c');
}

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

struct StreamingCase
{
    std::uint32_t ringSize;
    std::uint32_t payloadSize;
    std::uint32_t alignment;
    std::uint32_t chunkSize;
};

// Payloads larger than the ring arrive intact while writer and reader run at once.
TEST(ThreadedStreamBuffer, StreamedPayloadsArriveIntactThroughASmallerRing)
{
    const StreamingCase cases[] = {
        {4096, 10000, 4, 1024},
        {4096, 10001, 16, 1000},
        {256, 5000, 1, 100},
    };
    for (const StreamingCase& c : cases)
    {
        ThreadedStreamBuffer buffer;
        buffer.Create(ThreadedStreamBuffer::kModeThreaded, c.ringSize, kMemUtility);
        const std::vector<std::uint8_t> payload = Pattern(c.payloadSize);
        std::vector<std::uint8_t> received(c.payloadSize, 0);
        std::thread writer(
            [&]
            {
                for (int round = 0; round < 3; ++round)
                    buffer.WriteStreamingData(payload.data(), c.payloadSize, c.alignment,
                                              c.chunkSize);
            });
        for (int round = 0; round < 3; ++round)
        {
            std::fill(received.begin(), received.end(), 0);
            buffer.ReadStreamingData(received.data(), c.payloadSize, c.alignment, c.chunkSize);
            EXPECT_EQ(received, payload) << "ring " << c.ringSize << " round " << round;
        }
        writer.join();
    }
}

// Many small values through a tiny ring, both sides often out of room or data.
TEST(ThreadedStreamBuffer, ValueSequenceSurvivesConcurrentWrapping)
{
    constexpr std::uint32_t kValues = 50000;
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 128, kMemUtility);
    std::thread writer(
        [&]
        {
            for (std::uint32_t i = 0; i < kValues; ++i)
            {
                buffer.WriteValueType<std::uint32_t>(i);
                if (i % 3 == 0)
                    buffer.WriteValueType<std::uint64_t>(std::uint64_t(i) << 32 | 0xabcd);
                if (i % 5 == 0)
                    buffer.PublishWrittenData();
            }
            buffer.PublishWrittenData();
        });
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < kValues; ++i)
    {
        wrong += buffer.ReadValueType<std::uint32_t>() != i;
        if (i % 3 == 0)
            wrong += buffer.ReadValueType<std::uint64_t>() != (std::uint64_t(i) << 32 | 0xabcd);
        if (i % 7 == 0)
            buffer.PublishReadData();
    }
    buffer.PublishReadData();
    writer.join();
    EXPECT_EQ(wrong, 0u);
}

std::atomic<int> g_ReaderWaitCalls{0};
std::atomic<bool> g_ReaderAsleep{false};

void CountReaderWaits(bool waiting)
{
    g_ReaderWaitCalls.fetch_add(1);
    g_ReaderAsleep.store(waiting);
}

TEST(ThreadedStreamBuffer, ReaderWithoutDataSleepsUntilTheWriterPublishes)
{
    g_ReaderWaitCalls.store(0);
    g_ReaderAsleep.store(false);
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 256, kMemUtility);
    buffer.SetReaderWaitHook(&CountReaderWaits);

    std::uint32_t value = 0;
    std::thread reader(
        [&]
        {
            value = buffer.ReadValueType<std::uint32_t>();
            buffer.PublishReadData();
        });
    while (!g_ReaderAsleep.load())
        ThreadSleepSeconds(0.0005);
    ThreadSleepSeconds(0.005);
    buffer.WriteValueType<std::uint32_t>(77);
    buffer.PublishWrittenData();
    reader.join();

    EXPECT_EQ(value, 77u);
    EXPECT_EQ(g_ReaderWaitCalls.load(), 2) << "once before and once after sleeping";
    EXPECT_GT(buffer.GetReaderWaitingSeconds(), 0.0);
}

// A spin hook that keeps answering true holds the reader in the spin phase.
TEST(ThreadedStreamBuffer, SpinHookKeepsTheReaderSpinning)
{
    static std::atomic<int> spins{0};
    spins.store(0);
    g_ReaderWaitCalls.store(0);
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 256, kMemUtility);
    buffer.SetReaderWaitHook(&CountReaderWaits);
    buffer.SetReaderSpinHook(
        []
        {
            spins.fetch_add(1);
            return true;
        });
    std::thread reader([&] { buffer.ReadValueType<std::uint32_t>(); });
    while (spins.load() < 3 * ThreadedStreamBuffer::kSpinCountBeforeSleep)
        CpuYield();
    buffer.WriteValueType<std::uint32_t>(1);
    buffer.PublishWrittenData();
    reader.join();
    EXPECT_EQ(g_ReaderWaitCalls.load(), 0);
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsByTheStepOrByTheRange)
{
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemUtility);
    buffer.WriteValueType<std::uint32_t>(5);
    EXPECT_EQ(buffer.GetBufferSize(), 8192u);
    EXPECT_EQ(buffer.GetWrittenSize(), 4u);

    constexpr std::uint32_t kLarge = 20000;
    std::memset(buffer.GetWriteDataPointer(kLarge, 4), 0x5a, kLarge);
    EXPECT_GE(buffer.GetBufferSize(), 8192u + kLarge);
    buffer.WriteValueType<std::uint32_t>(6);
    buffer.PublishWrittenData();

    buffer.PublishWrittenData();

    // Recorded once, replayed twice through read-only views.
    for (int replay = 0; replay < 2; ++replay)
    {
        ThreadedStreamBuffer view;
        view.CreateReadOnly(buffer.GetBuffer(), buffer.GetWrittenSize());
        EXPECT_EQ(view.ReadValueType<std::uint32_t>(), 5u);
        const std::uint8_t* large =
            static_cast<const std::uint8_t*>(view.GetReadDataPointer(kLarge, 4));
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(large[kLarge - 1], 0x5a);
        EXPECT_EQ(view.ReadValueType<std::uint32_t>(), 6u);
    }

    // Rewinding records from the start again.
    const std::uint32_t sizeBefore = buffer.GetBufferSize();
    buffer.Rewind();
    EXPECT_EQ(buffer.GetWrittenSize(), 0u);
    EXPECT_EQ(buffer.GetWriteDataPointer(4, 4), buffer.GetBuffer());
    EXPECT_EQ(buffer.GetBufferSize(), sizeBefore);
}

// A growable buffer created with its own label keeps that label when it grows.
TEST(ThreadedStreamBuffer, GrowableBufferCreatedWithASizeGrowsInPlaceOfItsLabel)
{
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeGrowable, 16, kMemDefault);
    for (std::uint32_t i = 0; i < 5000; ++i)
        buffer.WriteValueType<std::uint32_t>(i);
    buffer.PublishWrittenData();
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < 5000; ++i)
        wrong += buffer.ReadValueType<std::uint32_t>() != i;
    EXPECT_EQ(wrong, 0u);
    buffer.Destroy();
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
}

TEST(ThreadedStreamBuffer, ReadOnlyViewReadsEveryByteAndRefusesToReadBeyond)
{
    std::uint8_t data[100];
    for (int i = 0; i < 100; ++i)
        data[i] = static_cast<std::uint8_t>(i);
    ThreadedStreamBuffer buffer;
    buffer.CreateReadOnly(data, 100);
    EXPECT_EQ(buffer.GetBuffer(), data);
    const std::uint8_t* all = static_cast<const std::uint8_t*>(buffer.GetReadDataPointer(100, 1));
    ASSERT_EQ(all, data);

    ScopedLogCapture capture;
    EXPECT_EQ(buffer.GetReadDataPointer(4, 4), nullptr);
    EXPECT_EQ(buffer.ReadValueType<std::uint32_t>(), 0u);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
}

TEST(ThreadedStreamBuffer, DestroyBringsBackTheDefaults)
{
    ThreadedStreamBuffer buffer;
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 1024, kMemUtility);
    buffer.SetSizeField(1024);
    EXPECT_EQ(buffer.GetHalfSizeField(), 512u);
    EXPECT_EQ(buffer.GetWrittenSize(), 1024u);
    buffer.Destroy();
    EXPECT_EQ(buffer.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_EQ(buffer.GetHalfSizeField(), 0u);
    // Usable again after Destroy.
    buffer.Create(ThreadedStreamBuffer::kModeThreaded, 64, kMemUtility);
    buffer.WriteValueType<std::uint32_t>(3);
    buffer.PublishWrittenData();
    EXPECT_EQ(buffer.ReadValueType<std::uint32_t>(), 3u);
}
} // namespace

namespace
{
TEST(ThreadedStreamBuffer, CreateWithSizeZeroKeepsOnlyAnOwnedBuffer)
{
    ThreadedStreamBuffer ring;
    ring.Create(ThreadedStreamBuffer::kModeThreaded, 256, kMemUtility);
    const void* owned = ring.GetBuffer();
    ring.Create(ThreadedStreamBuffer::kModeThreaded, 0, kMemUtility);
    EXPECT_EQ(ring.GetBuffer(), owned);
    EXPECT_EQ(ring.GetBufferSize(), 256u);

    // Recording after a view must not write into the viewed memory.
    const std::uint8_t data[16] = {};
    ThreadedStreamBuffer buffer;
    buffer.CreateReadOnly(data, sizeof(data));
    buffer.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemUtility);
    EXPECT_NE(buffer.GetWriteDataPointer(4, 4), static_cast<const void*>(data));
    EXPECT_EQ(buffer.GetBufferSize(), ThreadedStreamBuffer::kGrowStep);
}
} // namespace
