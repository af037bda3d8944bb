#include "Runtime/Core/Utilities/FileDateTime.h"

void FileDateTime::Clear()
{
    m_HighSeconds = 0;
    m_Reserved = 0;
    m_LowSeconds = 0;
}

void FileDateTime::FromSeconds(uint64_t seconds)
{
    m_HighSeconds = static_cast<uint16_t>(seconds >> 32);
    m_Reserved = 0;
    m_LowSeconds = static_cast<uint32_t>(seconds);
}
