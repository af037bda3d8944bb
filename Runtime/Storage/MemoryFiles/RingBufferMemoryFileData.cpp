#include "Runtime/Storage/MemoryFiles/RingBufferMemoryFileData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>
#include <cstring>

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelIdentifier label)
    : MemoryFileData(label), m_Queue(label), m_FreeBlocks(label)
{
    m_Queue.Reserve(4);
    m_FreeBlocks.Reserve(4);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        std::lock_guard lock(m_SignalMutex);
        m_Destroying = true;
        m_StopFreeWait = true;
        m_StopDataWait = true;
    }
    m_FreeSignal.notify_all();
    m_DataSignal.notify_all();
    VELTA_FREE(GetMemoryLabel(), m_WriteBlock);
    for (std::uint8_t* block : m_Queue)
        VELTA_FREE(GetMemoryLabel(), block);
    for (std::uint8_t* block : m_FreeBlocks)
        VELTA_FREE(GetMemoryLabel(), block);
}

void RingBufferMemoryFileData::SetUnlimited(bool unlimited)
{
    std::lock_guard lock(m_FreeMutex);
    m_Unlimited = unlimited;
}

void RingBufferMemoryFileData::RaiseMaxBlocks(std::size_t count)
{
    std::lock_guard lock(m_FreeMutex);
    m_MaxBlocks = std::max(m_MaxBlocks, count);
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    {
        std::lock_guard lock(m_SignalMutex);
        if (!blocking)
        {
            m_StopFreeWait = true;
            m_StopDataWait = true;
        }
        else
        {
            m_FreeSignalCount = 0;
            m_DataSignalCount = 0;
            if (!m_Destroying)
            {
                m_StopFreeWait = false;
                m_StopDataWait = false;
            }
        }
    }
    m_FreeSignal.notify_all();
    m_DataSignal.notify_all();
}

void RingBufferMemoryFileData::SignalData()
{
    {
        std::lock_guard lock(m_SignalMutex);
        if (m_StopDataWait)
            return;
        ++m_DataSignalCount;
    }
    m_DataSignal.notify_one();
}

void RingBufferMemoryFileData::SignalFree()
{
    {
        std::lock_guard lock(m_SignalMutex);
        if (m_StopFreeWait)
            return;
        ++m_FreeSignalCount;
    }
    m_FreeSignal.notify_one();
}

bool RingBufferMemoryFileData::WaitData()
{
    std::unique_lock lock(m_SignalMutex);
    m_DataSignal.wait(lock, [this] { return m_StopDataWait || m_DataSignalCount > 0; });
    if (m_DataSignalCount > 0)
        --m_DataSignalCount;
    return !m_StopDataWait;
}

bool RingBufferMemoryFileData::WaitFree()
{
    std::unique_lock lock(m_SignalMutex);
    m_FreeSignal.wait(lock, [this] { return m_StopFreeWait || m_FreeSignalCount > 0; });
    if (m_FreeSignalCount > 0)
        --m_FreeSignalCount;
    return !m_StopFreeWait;
}

std::uint8_t* RingBufferMemoryFileData::AcquireBlock()
{
    for (;;)
    {
        {
            std::lock_guard lock(m_FreeMutex);
            if (!m_FreeBlocks.empty())
            {
                std::uint8_t* block = m_FreeBlocks.back();
                m_FreeBlocks.Resize(m_FreeBlocks.size() - 1);
                return block;
            }
            if (m_Unlimited || m_AllocatedBlocks < m_MaxBlocks)
            {
                ++m_AllocatedBlocks;
                break;
            }
        }
        // A stop that comes while no block is free ends the wait; the free list is looked at
        // again after every wake-up, since a recycled block may have come with the stop.
        if (!WaitFree())
        {
            std::lock_guard lock(m_FreeMutex);
            if (m_FreeBlocks.empty())
                return nullptr;
        }
    }
    return static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(GetMemoryLabel(), kBlockSize, 16));
}

void RingBufferMemoryFileData::QueueBlock(std::uint8_t* block, std::uint64_t fill)
{
    {
        std::lock_guard lock(m_QueueMutex);
        m_Queue.PushBack(block);
        m_QueuedBytes += fill;
    }
    SignalData();
}

std::uint64_t RingBufferMemoryFileData::Write(std::uint64_t, std::uint64_t size, const void* bytes)
{
    if (m_WriterFinished || size == 0)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t written = 0;
    while (written < size)
    {
        if (m_WriteBlock == nullptr)
        {
            m_WriteBlock = AcquireBlock();
            m_WriteFill = 0;
            if (m_WriteBlock == nullptr)
                break;
        }
        const std::uint64_t count = std::min(kBlockSize - m_WriteFill, size - written);
        std::memcpy(m_WriteBlock + m_WriteFill, in + written, count);
        m_WriteFill += count;
        written += count;
        if (m_WriteFill == kBlockSize)
        {
            QueueBlock(m_WriteBlock, kBlockSize);
            m_WriteBlock = nullptr;
            m_WriteFill = 0;
        }
    }
    return written;
}

std::uint64_t RingBufferMemoryFileData::Read(std::uint64_t position, std::uint64_t size,
                                             void* buffer)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint64_t copied = 0;
    while (copied < size)
    {
        std::uint64_t count = 0;
        {
            std::lock_guard lock(m_QueueMutex);
            if (position + copied < m_ReadBase)
                return copied;
            const std::uint64_t relative = position + copied - m_ReadBase;
            const std::uint64_t blockIndex = relative / kBlockSize;
            if (blockIndex < m_Queue.size() && relative < m_QueuedBytes)
            {
                const std::uint64_t offset = relative % kBlockSize;
                const std::uint64_t available = std::min(size - copied, m_QueuedBytes - relative);
                count = std::min(available, kBlockSize - offset);
                // The queue only grows at its end while we read, and blocks leave it only
                // through the reader's own ReleaseBefore, so the copy is safe under the lock.
                std::memcpy(out + copied, m_Queue[blockIndex] + offset, count);
            }
        }
        if (count == 0)
        {
            if (!WaitData())
            {
                // Data queued together with the stop is still delivered.
                std::lock_guard lock(m_QueueMutex);
                if (position + copied >= m_ReadBase + m_QueuedBytes)
                    return copied;
            }
            continue;
        }
        copied += count;
    }
    return copied;
}

void RingBufferMemoryFileData::ReleaseBefore(std::uint64_t position)
{
    dynamic_array<std::uint8_t*> released(GetMemoryLabel());
    {
        std::lock_guard lock(m_QueueMutex);
        if (position < m_ReadBase + kBlockSize)
            return;
        std::size_t count = 0;
        while (count < m_Queue.size() && m_ReadBase + kBlockSize <= position &&
               m_QueuedBytes >= kBlockSize)
        {
            released.PushBack(m_Queue[count]);
            m_ReadBase += kBlockSize;
            m_QueuedBytes -= kBlockSize;
            ++count;
        }
        const std::size_t remaining = m_Queue.size() - count;
        for (std::size_t i = 0; i < remaining; ++i)
            m_Queue[i] = m_Queue[i + count];
        m_Queue.Resize(remaining);
    }
    if (released.empty())
        return;
    {
        std::lock_guard lock(m_FreeMutex);
        for (std::uint8_t* block : released)
            m_FreeBlocks.PushBack(block);
    }
    SignalFree();
}

void RingBufferMemoryFileData::FinishWriting()
{
    if (m_WriteFill > 0)
        QueueBlock(m_WriteBlock, m_WriteFill);
    else
        VELTA_FREE(GetMemoryLabel(), m_WriteBlock);
    m_WriteBlock = nullptr;
    m_WriteFill = 0;
    m_WriterFinished = true;
    SignalData();
}

bool RingBufferMemoryFileData::LockContiguous(void** content)
{
    *content = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockContiguous(void*) {}

void RingBufferMemoryFileData::SetLength(std::uint64_t) {}

std::uint64_t RingBufferMemoryFileData::Length()
{
    std::lock_guard lock(m_QueueMutex);
    return m_ReadBase + m_QueuedBytes;
}

MemoryFileData* RingBufferMemoryFileData::Clone()
{
    return nullptr;
}
