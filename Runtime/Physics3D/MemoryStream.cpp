#include "Runtime/Physics3D/MemoryStream.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kSmallWriteGrowth = 4096;

std::uint8_t* Allocate(std::uint32_t size, MemLabelIdentifier label)
{
    return static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(label, size, 16));
}
} // namespace

MemoryStream::MemoryStream(void* buffer, std::uint32_t capacity, MemLabelIdentifier label)
    : m_OwnsBuffer(buffer == nullptr), m_Label(label), m_Capacity(capacity),
      m_Buffer(buffer ? static_cast<std::uint8_t*>(buffer) : Allocate(capacity, label))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        VELTA_FREE(m_Label, m_Buffer);
}

void MemoryStream::Grow(std::uint32_t count)
{
    const std::uint32_t increment = count <= kSmallWriteGrowth ? kSmallWriteGrowth : 2 * count;
    std::uint8_t* grown = Allocate(m_Capacity + increment, m_Label);
    if (m_WrittenSize != 0)
        std::memcpy(grown, m_Buffer, m_WrittenSize);
    if (m_OwnsBuffer)
        VELTA_FREE(m_Label, m_Buffer);
    m_Buffer = grown;
    m_OwnsBuffer = true;
    m_Capacity += increment;
}

std::uint32_t MemoryStream::Write(const void* source, std::uint32_t count)
{
    if (std::uint64_t(m_WrittenSize) + count >= m_Capacity)
        Grow(count);
    if (count != 0)
        std::memcpy(m_Buffer + m_WrittenSize, source, count);
    m_WrittenSize += count;
    return count;
}

std::uint32_t MemoryStream::Read(void* destination, std::uint32_t count)
{
    const std::uint32_t available = m_Capacity > m_ReadPosition ? m_Capacity - m_ReadPosition : 0;
    const std::uint32_t bytes = std::min(count, available);
    if (bytes != 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, bytes);
    m_ReadPosition += bytes;
    return bytes;
}
