#include "Runtime/Web/UploadHandlerRaw.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>

UploadHandlerRaw::UploadHandlerRaw(const void* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Data = static_cast<std::uint8_t*>(
        LabelAllocate(length, 16, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__));
    std::memcpy(m_Data, bytes, length);
    m_Size = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        LabelFree(m_Data, kMemWebRequest);
}

std::uint64_t UploadHandlerRaw::Read(void* destination, std::size_t elementSize, std::size_t count)
{
    if (m_Data == nullptr || m_Size == 0)
        return kNoData;
    if (m_Position >= m_Size)
        return 0;
    const std::uint64_t wanted = std::uint64_t(elementSize) * count;
    const std::uint64_t copied = std::min(wanted, m_Size - m_Position);
    std::memcpy(destination, m_Data + m_Position, std::size_t(copied));
    m_Position += copied;
    return copied;
}

std::uint64_t UploadHandlerRaw::GetRemainingBytes() const
{
    return m_Position >= m_Size ? 0 : m_Size - m_Position;
}

float UploadHandlerRaw::GetProgress() const
{
    if (m_Size == 0)
        return 1.0f;
    return float(double(m_Position) / double(m_Size));
}
