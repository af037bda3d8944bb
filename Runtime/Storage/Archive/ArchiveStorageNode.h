#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

inline constexpr uint32_t kNodeDirectory = 1;
inline constexpr uint32_t kNodeSerializedFile = 4;

// A named byte range of the archive's logical stream. Flags other than the two above are
// carried along unchanged.
struct ArchiveStorageNode
{
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;
    uint32_t m_Flags = 0;
    basic_string m_Path;
};
