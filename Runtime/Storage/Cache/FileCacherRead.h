#pragma once

#include "Runtime/Objects/AsyncReadManager.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include <cstdint>

class FileHandle;

// Reads a file through two block buffers filled by the asynchronous read manager: locking a
// block waits for its read and starts reading the next block into the other buffer. Large
// reads bypass the buffers. Without a running manager the reads are served on the calling
// thread. One reader on one thread at a time.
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
        AsyncReadRequest request;
    };

    bool IsInFlight(const Slot& slot) const;
    bool FillSlot(Slot& slot, int blockIndex);
    Slot& FindSlotFor(int blockIndex);
    void Submit(AsyncReadRequest& request);
    void Wait(AsyncReadRequest& request);
    void ReadOnThisThread(AsyncReadRequest& request);

    std::uint64_t m_BlockSize;
    std::uint64_t m_FileSize;
    basic_string m_Path;
    Slot m_Slots[kSlotCount];
    AsyncReadRequest m_DirectRequest;
    // The manager the reads go to, taken at construction; null when none was running.
    AsyncReadManager* m_Manager;
    // The file the calling thread reads without a manager, opened on first use.
    FileHandle* m_LocalFile = nullptr;
};
