#include "Runtime/Storage/MemoryFiles/SingleBlockMemoryFileData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes,
                                                     std::uint64_t length, bool takeOwnership)
    : MemoryFileData(label)
{
    if (bytes != nullptr && length > 0)
    {
        m_Bytes = static_cast<std::uint8_t*>(bytes);
        m_Length = length;
        m_Capacity = length;
        m_OwnsBytes = takeOwnership;
    }
    else if (length > 0)
    {
        Reallocate(length);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_OwnsBytes)
        VELTA_FREE(GetMemoryLabel(), m_Bytes);
}

void SingleBlockMemoryFileData::Reallocate(std::uint64_t capacity)
{
    auto* bytes = static_cast<std::uint8_t*>(VELTA_MALLOC(GetMemoryLabel(), capacity));
    if (m_Length > 0)
        std::memcpy(bytes, m_Bytes, m_Length);
    if (m_OwnsBytes)
        VELTA_FREE(GetMemoryLabel(), m_Bytes);
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_OwnsBytes = true;
}

bool SingleBlockMemoryFileData::LockContiguous(void** content)
{
    m_Mutex.Lock();
    *content = m_Length > 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockContiguous(void*)
{
    m_Mutex.Unlock();
}

std::uint64_t SingleBlockMemoryFileData::Read(std::uint64_t position, std::uint64_t size,
                                              void* buffer)
{
    EngineMutexLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    const std::uint64_t count = std::min(size, m_Length - position);
    std::memcpy(buffer, m_Bytes + position, count);
    return count;
}

std::uint64_t SingleBlockMemoryFileData::Write(std::uint64_t position, std::uint64_t size,
                                               const void* bytes)
{
    EngineMutexLock lock(m_Mutex);
    if (size == 0)
        return 0;
    // A sum past 2^64 would wrap to a small end and let the copy run outside the block.
    if (position > UINT64_MAX - size)
        return 0;
    std::uint64_t end = position + size;
    if (!m_OwnsBytes)
    {
        if (position >= m_Capacity)
            return 0;
        end = std::min(end, m_Capacity);
    }
    else if (end > m_Capacity)
    {
        Reallocate(std::max(m_Capacity * 2, end));
    }
    // Bytes between the old length and the write position are zero, not left over.
    if (position > m_Length)
        std::memset(m_Bytes + m_Length, 0, position - m_Length);
    std::memcpy(m_Bytes + position, bytes, end - position);
    m_Length = std::max(m_Length, end);
    return end - position;
}

void SingleBlockMemoryFileData::SetLength(std::uint64_t length)
{
    EngineMutexLock lock(m_Mutex);
    if (m_Capacity < length)
        Reallocate(length);
    if (length > m_Length)
        std::memset(m_Bytes + m_Length, 0, length - m_Length);
    m_Length = length;
}

std::uint64_t SingleBlockMemoryFileData::Length()
{
    EngineMutexLock lock(m_Mutex);
    return m_Length;
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    EngineMutexLock lock(m_Mutex);
    auto* copy =
        MemoryFileData::Create<SingleBlockMemoryFileData>(kMemFile, nullptr, m_Length, false);
    if (m_Length > 0)
        copy->Write(0, m_Length, m_Bytes);
    return copy;
}
