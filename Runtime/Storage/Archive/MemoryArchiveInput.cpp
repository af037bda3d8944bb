#include "Runtime/Storage/Archive/MemoryArchiveInput.h"

#include <algorithm>
#include <cstring>

MemoryArchiveInput::MemoryArchiveInput(const void* data, uint64_t size, const char* pathName)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(size), m_Position(0), m_PathName(pathName)
{
}

bool MemoryArchiveInput::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    const uint64_t available = m_Position < m_Size ? m_Size - m_Position : 0;
    const uint64_t count = std::min(size, available);
    if (count != 0)
        std::memcpy(buffer, m_Data + m_Position, count);
    m_Position += count;
    *bytesRead = count;
    return true;
}

bool MemoryArchiveInput::Seek(uint64_t position)
{
    // Seeking past the end is allowed, as on a file; reads there return nothing.
    m_Position = position;
    return true;
}
