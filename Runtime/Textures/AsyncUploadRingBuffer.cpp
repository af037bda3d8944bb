#include "Runtime/Textures/AsyncUploadRingBuffer.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <new>

AsyncUploadRingBuffer* AsyncUploadRingBuffer::Create(std::uint32_t minimumCapacity)
{
    std::uint64_t capacity = 1;
    while (capacity < minimumCapacity)
        capacity <<= 1;
    if (capacity > (std::uint64_t(1) << 31))
        return nullptr;
    void* record = LabelAllocate(sizeof(AsyncUploadRingBuffer), 16, kMemGfxDevice,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (record == nullptr)
        return nullptr;
    void* data = LabelAllocate(std::size_t(capacity), 16, kMemGfxDevice,
                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (data == nullptr)
    {
        LabelFree(record, kMemGfxDevice);
        return nullptr;
    }
    AsyncUploadRingBuffer* ring = new (record) AsyncUploadRingBuffer();
    ring->m_Data = static_cast<std::uint8_t*>(data);
    ring->m_Capacity = std::uint32_t(capacity);
    return ring;
}

void AsyncUploadRingBuffer::Destroy(AsyncUploadRingBuffer* ring)
{
    if (ring == nullptr)
        return;
    LabelFree(ring->m_Data, kMemGfxDevice);
    ring->~AsyncUploadRingBuffer();
    LabelFree(ring, kMemGfxDevice);
}

std::uint8_t* AsyncUploadRingBuffer::Allocate(std::uint32_t bytes)
{
    const std::uint32_t read = m_ReadPosition.load();
    const std::uint32_t write = m_WritePosition.load();
    std::uint32_t at = write;
    std::uint32_t available = 0;
    if (m_Wrapped.load() != 0)
    {
        available = read > write ? read - write - 1 : 0;
    }
    else if (read <= write)
    {
        const std::uint32_t tail = m_Capacity - write;
        const std::uint32_t head = read < write ? read : m_Capacity;
        if (tail >= bytes || head < bytes)
        {
            available = tail;
        }
        else
        {
            at = 0;
            available = head;
        }
    }
    if (available < bytes)
        return nullptr;
    if (at == 0 && write != 0)
    {
        m_EndMark.store(write);
        m_WritePosition.store(0);
        m_Wrapped.fetch_add(1);
    }
    m_WritePosition.fetch_add(bytes);
    return m_Data + at;
}

void AsyncUploadRingBuffer::Release(std::uint32_t bytes)
{
    const std::uint32_t read = m_ReadPosition.load();
    const std::uint32_t write = m_WritePosition.load();
    std::uint32_t release = 0;
    if (m_Wrapped.load() != 0)
    {
        const std::uint32_t end = m_EndMark.load();
        const std::uint32_t used = end > read ? end - read : 0;
        if (write != 0 && used == 0)
        {
            release = std::min(bytes, write);
            if (read != 0)
            {
                m_ReadPosition.store(0);
                m_Wrapped.fetch_sub(1);
            }
        }
        else
        {
            release = std::min(bytes, used);
        }
    }
    else
    {
        release = std::min(bytes, write > read ? write - read : 0u);
    }
    m_ReadPosition.fetch_add(release);
}
