#pragma once

#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cstdint>
#include <string>

class MemoryFileData;

// One file or directory of a memory file system. A directory has no data.
struct MemoryFileEntry
{
    static constexpr std::uint32_t kStateIdle = 8;
    static constexpr std::uint32_t kStateReading = 1;
    static constexpr std::uint32_t kStateWriting = 2;
    static constexpr std::uint32_t kFlagHidden = 4;

    // One reference owned by the entry.
    MemoryFileData* data = nullptr;
    FileTimestamp modified;
    std::uint32_t state = kStateIdle;
    std::uint32_t flags = 0;
    // Set on the destination of a copy while it shares the source's data.
    bool copyOnWrite = false;
    // The relative path in the letter case it was given in, when that differs from the key.
    std::string givenPath;
};
