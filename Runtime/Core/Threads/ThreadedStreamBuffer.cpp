#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) & ~(alignment - 1);
}

// The streaming alignment: alignments below 5 count as 4.
std::uint32_t StreamingAlignment(std::uint32_t alignment)
{
    return std::max<std::uint32_t>(4, alignment);
}

// A positive difference of running totals, 0 when negative (unsigned 32-bit totals wrap).
std::uint32_t ClampedDifference(std::uint32_t a, std::uint32_t b)
{
    const std::int32_t difference = static_cast<std::int32_t>(a - b);
    return difference > 0 ? static_cast<std::uint32_t>(difference) : 0;
}

// The plain load keeps the flag's cache line shared while nobody sleeps; only a sleeper's flag
// is claimed with the exchange.
void WakeIfWaiting(std::atomic<int>& waitingFlag, EngineSemaphore& semaphore)
{
    if (waitingFlag.load(std::memory_order_seq_cst) != 1)
        return;
    int expected = 1;
    if (waitingFlag.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        semaphore.Signal();
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

ThreadedStreamBuffer::ThreadedStreamBuffer() = default;

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::ClearPositions(std::uint32_t size)
{
    m_Reader = SideState{};
    m_Writer = SideState{};
    m_ReaderTotal.value.store(0, std::memory_order_seq_cst);
    m_WriterTotal.value.store(0, std::memory_order_seq_cst);
    m_Reader.bufferSize = m_Writer.bufferSize = size;
}

void ThreadedStreamBuffer::Create(Mode mode, std::uint32_t size, MemLabelIdentifier label)
{
    m_Mode = mode;
    // Size 0 keeps an owned buffer; a read-only view of someone else's memory is not kept.
    char* buffer = m_OwnedBuffer;
    std::uint32_t bufferSize = m_OwnedBuffer != nullptr ? m_Writer.bufferSize : 0;
    if (size != 0)
    {
        if (m_OwnedBuffer != nullptr)
            VELTA_FREE(m_OwnedLabel, m_OwnedBuffer);
        buffer = static_cast<char*>(VELTA_MALLOC_ALIGNED(label, size, 64));
        bufferSize = buffer != nullptr ? size : 0;
        m_OwnedBuffer = buffer;
        m_OwnedLabel = label;
    }
    ClearPositions(bufferSize);
    m_Reader.buffer = m_Writer.buffer = buffer;
    m_Writer.limit = bufferSize;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore.Create();
        m_ReaderSemaphore.Create();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, std::uint32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    ClearPositions(size);
    m_Reader.buffer = m_Writer.buffer = static_cast<char*>(const_cast<void*>(data));
    m_Reader.limit = size;
    m_WriterTotal.value.store(size, std::memory_order_seq_cst);
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Reader.buffer == nullptr && m_OwnedBuffer == nullptr)
        return;
    if (m_OwnedBuffer != nullptr)
        VELTA_FREE(m_OwnedLabel, m_OwnedBuffer);
    m_OwnedBuffer = nullptr;
    ClearPositions(0);
    m_WriterSemaphore.Destroy();
    m_ReaderSemaphore.Destroy();
    ResetStream();
}

void ThreadedStreamBuffer::ResetStream()
{
    m_Mode = kModeReadOnly;
    m_SizeField = 0;
    m_GrowStep = kGrowStep;
    m_SpinCount = kSpinCountBeforeSleep;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitingSeconds = 0.0;
    m_WriterWaitingSeconds = 0.0;
    ClearPositions(0);
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_ReaderSpinHook = nullptr;
}

void ThreadedStreamBuffer::Rewind()
{
    m_Reader.position = m_Reader.base = m_Reader.limit = 0;
    m_Writer.position = m_Writer.base = 0;
    m_ReaderTotal.value.store(0, std::memory_order_seq_cst);
    m_WriterTotal.value.store(0, std::memory_order_seq_cst);
    m_Writer.limit = m_Writer.bufferSize;
}

std::uint32_t ThreadedStreamBuffer::GetWrittenSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_SizeField;
}

void* ThreadedStreamBuffer::GetWriteDataPointer(std::uint32_t size, std::uint32_t alignment)
{
    std::uint32_t begin = AlignUp(m_Writer.position, alignment);
    std::uint32_t end = begin + size;
    if (end > m_Writer.limit)
        HandleWriteOverflow(begin, end);
    m_Writer.position = end;
    return m_Writer.buffer + begin;
}

const void* ThreadedStreamBuffer::GetReadDataPointer(std::uint32_t size, std::uint32_t alignment)
{
    std::uint32_t begin = AlignUp(m_Reader.position, alignment);
    std::uint32_t end = begin + size;
    if (end > m_Reader.limit && !HandleReadOverflow(begin, end))
        return nullptr;
    m_Reader.position = end;
    return m_Reader.buffer + begin;
}

// The sequentially consistent store orders the data before the total, and the total before
// the check of the other side's waiting flag (which that side sets before it rereads the
// total): no fence is needed around it.
void ThreadedStreamBuffer::PublishWrittenData()
{
    m_WriterTotal.value.store(m_Writer.base + m_Writer.position, std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeIfWaiting(m_ReaderWaiting, m_ReaderSemaphore);
}

void ThreadedStreamBuffer::PublishReadData()
{
    m_ReaderTotal.value.store(m_Reader.base + m_Reader.position, std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeIfWaiting(m_WriterWaiting, m_WriterSemaphore);
}

void ThreadedStreamBuffer::GrowBuffer(std::uint32_t begin, std::uint32_t end)
{
    std::uint32_t newSize = m_Writer.bufferSize + std::max(m_GrowStep, end - begin);
    // A range that starts beyond the old end (raised by its alignment) must still fit.
    newSize = std::max(newSize, end);
    // The buffer keeps the label it was made with; a first buffer is utility memory.
    const MemLabelIdentifier label = m_OwnedBuffer != nullptr ? m_OwnedLabel : kMemUtility;
    char* grown = static_cast<char*>(VELTA_REALLOC_ALIGNED(label, m_OwnedBuffer, newSize, 16));
    if (grown == nullptr)
        return;
    m_OwnedBuffer = grown;
    m_OwnedLabel = label;
    m_Reader.buffer = m_Writer.buffer = grown;
    m_Reader.bufferSize = m_Writer.bufferSize = newSize;
    m_Writer.limit = newSize;
}

std::uint32_t ThreadedStreamBuffer::WriterRoom() const
{
    const std::uint32_t readerTotal = m_ReaderTotal.value.load(std::memory_order_seq_cst);
    return std::min(m_Writer.bufferSize,
                    ClampedDifference(readerTotal + m_Writer.bufferSize, m_Writer.base));
}

bool ThreadedStreamBuffer::HasUnreadData() const
{
    const std::uint32_t writerTotal = m_WriterTotal.value.load(std::memory_order_seq_cst);
    return ClampedDifference(writerTotal, m_Reader.base + m_Reader.position) > 0;
}

std::uint32_t ThreadedStreamBuffer::ReaderData() const
{
    const std::uint32_t writerTotal = m_WriterTotal.value.load(std::memory_order_seq_cst);
    return std::min(m_Reader.bufferSize, ClampedDifference(writerTotal, m_Reader.base));
}

void ThreadedStreamBuffer::HandleWriteOverflow(std::uint32_t& begin, std::uint32_t& end)
{
    OnWriteOverflow();
    if (m_Mode == kModeGrowable)
    {
        GrowBuffer(begin, end);
        return;
    }
    if (end > m_Writer.bufferSize)
    {
        end -= begin;
        begin = 0;
        m_Writer.position = 0;
        m_Writer.base += m_Writer.bufferSize;
    }
    int spins = 0;
    bool slept = false;
    for (;;)
    {
        const std::uint32_t readerTotal = m_ReaderTotal.value.load(std::memory_order_seq_cst);
        m_Writer.limit = WriterRoom();
        if (m_Writer.limit >= end || m_Mode != kModeThreaded)
            return;
        if (!slept && spins < m_SpinCount)
        {
            ++spins;
            continue;
        }
        SleepWriter(readerTotal);
        slept = true;
    }
}

bool ThreadedStreamBuffer::HandleReadOverflow(std::uint32_t& begin, std::uint32_t& end)
{
    OnReadOverflow();
    if (end > m_Reader.bufferSize)
    {
        end -= begin;
        begin = 0;
        m_Reader.position = 0;
        m_Reader.base += m_Reader.bufferSize;
    }
    int spins = 0;
    bool slept = false;
    for (;;)
    {
        const std::uint32_t writerTotal = m_WriterTotal.value.load(std::memory_order_seq_cst);
        m_Reader.limit = ReaderData();
        if (m_Reader.limit >= end)
            return true;
        if (m_Mode != kModeThreaded)
        {
            // No other thread will ever add data to this stream.
            ErrorString("Reading beyond the end of a stream buffer that has no writer thread.");
            return false;
        }
        if (!slept && spins < m_SpinCount)
        {
            if (m_ReaderSpinHook != nullptr && m_ReaderSpinHook())
                spins = 0;
            else
            {
                CpuYield();
                ++spins;
            }
            continue;
        }
        SleepReader(writerTotal);
        slept = true;
    }
}

void ThreadedStreamBuffer::SleepWriter(std::uint32_t lastSeenReaderTotal)
{
    m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // A publish between the last check and the flag would not wake us: wake ourselves.
    if (m_ReaderTotal.value.load(std::memory_order_seq_cst) != lastSeenReaderTotal)
        WakeIfWaiting(m_WriterWaiting, m_WriterSemaphore);
    WakeIfWaiting(m_ReaderWaiting, m_ReaderSemaphore);
    if (m_WriterWaitHook != nullptr)
        m_WriterWaitHook(true);
    const auto start = std::chrono::steady_clock::now();
    m_WriterSemaphore.Wait();
    m_WriterWaitingSeconds += SecondsSince(start);
    if (m_WriterWaitHook != nullptr)
        m_WriterWaitHook(false);
}

void ThreadedStreamBuffer::SleepReader(std::uint32_t lastSeenWriterTotal)
{
    m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_WriterTotal.value.load(std::memory_order_seq_cst) != lastSeenWriterTotal)
        WakeIfWaiting(m_ReaderWaiting, m_ReaderSemaphore);
    WakeIfWaiting(m_WriterWaiting, m_WriterSemaphore);
    if (m_ReaderWaitHook != nullptr)
        m_ReaderWaitHook(true);
    const auto start = std::chrono::steady_clock::now();
    m_ReaderSemaphore.Wait();
    m_ReaderWaitingSeconds += SecondsSince(start);
    if (m_ReaderWaitHook != nullptr)
        m_ReaderWaitHook(false);
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, std::uint32_t size,
                                              std::uint32_t alignment, std::uint32_t chunkSize)
{
    WriteValueType<std::uint32_t>(size);
    const std::uint32_t rangeAlignment = StreamingAlignment(alignment);
    // A chunk size of 0 would never finish: the payload then goes as one chunk.
    if (chunkSize == 0)
        chunkSize = size;
    const char* source = static_cast<const char*>(data);
    std::uint32_t remaining = size;
    while (remaining > 0)
    {
        const std::uint32_t chunk = std::min(chunkSize, remaining);
        void* range = GetWriteDataPointer(AlignUp(chunk, rangeAlignment), rangeAlignment);
        std::memcpy(range, source, chunk);
        WriteValueType<std::uint32_t>(kStreamingChunkMarker);
        PublishWrittenData();
        source += chunk;
        remaining -= chunk;
    }
    PublishWrittenData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, std::uint32_t size,
                                             std::uint32_t alignment, std::uint32_t chunkSize)
{
    ReadValueType<std::uint32_t>();
    const std::uint32_t rangeAlignment = StreamingAlignment(alignment);
    if (chunkSize == 0)
        chunkSize = size;
    char* target = static_cast<char*>(destination);
    std::uint32_t remaining = size;
    while (remaining > 0)
    {
        const std::uint32_t chunk = std::min(chunkSize, remaining);
        const void* range = GetReadDataPointer(AlignUp(chunk, rangeAlignment), rangeAlignment);
        if (range == nullptr)
        {
            if (target != nullptr)
                std::memset(target, 0, remaining);
            return;
        }
        if (target != nullptr)
        {
            std::memcpy(target, range, chunk);
            target += chunk;
        }
        ReadValueType<std::uint32_t>();
        PublishReadData();
        remaining -= chunk;
    }
}
