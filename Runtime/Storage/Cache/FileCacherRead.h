#pragma once

#include "Runtime/Storage/Cache/BackgroundReadRequest.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include <cstdint>

class BackgroundFileReader;

// Reads a file through two block buffers filled by background reads: locking a block waits
// for its read and starts reading the next block into the other buffer. Large reads bypass
// the buffers. One reader on one thread at a time.
class FileCacherRead : public CacheReaderBase
{
public:
    static constexpr int kSlotCount = 2;

    FileCacherRead(const basic_string& path, std::uint64_t blockSize);
    ~FileCacherRead() override;

    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, std::uint64_t position, std::uint64_t size) override;
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override;
    void UnlockCacheBlock(int blockIndex) override;
    std::uint64_t BlockSize() const override { return m_BlockSize; }
    basic_string PathName() const override { return m_Path; }
    std::uint64_t FileSize() const override { return m_FileSize; }

    // The block a buffer holds or is filling, -1 when empty; for tests and diagnostics.
    int BlockInSlot(int slot) const { return m_Slots[slot].block; }

private:
    struct Slot
    {
        std::uint8_t* buffer = nullptr;
        int block = -1;
        int locked = 0;
        BackgroundReadRequest request;
    };

    bool IsInFlight(const Slot& slot) const;
    bool FillSlot(Slot& slot, int blockIndex);
    Slot& FindSlotFor(int blockIndex);

    std::uint64_t m_BlockSize;
    std::uint64_t m_FileSize;
    basic_string m_Path;
    Slot m_Slots[kSlotCount];
    BackgroundReadRequest m_DirectRequest;
    BackgroundFileReader* m_Reader;
};
