#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <atomic>
#include <cstdint>

// One decoded window of a block, shared by the threads that read the same archive.
struct ArchiveBlockCacheEntry
{
    static constexpr uint32_t kNoBlock = UINT32_MAX;

    // The byte arrays are labelled kMemFile.
    ArchiveBlockCacheEntry();

    uint32_t m_BlockIndex = kNoBlock;
    // Offset in the block of the first decoded byte held, and how many are held.
    uint32_t m_WindowStart = UINT32_MAX;
    uint32_t m_WindowLength = 0;
    dynamic_array<uint8_t> m_Data;
    // Readers copying from the entry right now.
    std::atomic<int> m_Users{0};
    // 1 while the entry is being decoded, or while a streamed entry is held by its one reader.
    std::atomic<int> m_Busy{0};
    // Least-recently-used order: smaller is older.
    int m_Stamp = 0;
    // Decoder state of a streamed compressed block, else null.
    void* m_StreamState = nullptr;
    // Compressed bytes read but not yet decoded.
    dynamic_array<uint8_t> m_Input;
    uint32_t m_InputPosition = 0;
    uint32_t m_FedTotal = 0;

    bool TryTakeBusy()
    {
        int expected = 0;
        return m_Busy.compare_exchange_strong(expected, 1);
    }
    void DropBusy() { m_Busy.store(0); }
};
