#pragma once

#include <cstdint>

// A file's modification time as file systems report it: seconds since 1970-01-01 UTC split
// into bits 32 to 47 and bits 0 to 31.
struct FileDateTime
{
    uint16_t m_HighSeconds = 0;
    uint16_t m_Reserved = 0;
    uint32_t m_LowSeconds = 0;

    // The value when the time of a file cannot be read.
    void Clear();
    void FromSeconds(uint64_t seconds);
};
