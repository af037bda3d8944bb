#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

// Keeps the bytes in one growable block. It may wrap memory the caller provides: such a block
// is not copied and cannot grow (unless ownership was passed, when the store frees it).
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With bytes and a length the store wraps the bytes; with a length alone it reserves room.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes, std::uint64_t length,
                              bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockContiguous(void** content) override;
    void UnlockContiguous(void* content) override;
    std::uint64_t Read(std::uint64_t position, std::uint64_t size, void* buffer) override;
    std::uint64_t Write(std::uint64_t position, std::uint64_t size, const void* bytes) override;
    void SetLength(std::uint64_t length) override;
    std::uint64_t Length() override;
    MemoryFileData* Clone() override;

private:
    // Moves the content into owned memory of at least `capacity` bytes.
    void Reallocate(std::uint64_t capacity);

    std::uint8_t* m_Bytes = nullptr;
    std::uint64_t m_Length = 0;
    std::uint64_t m_Capacity = 0;
    bool m_OwnsBytes = true;
    EngineMutex m_Mutex;
};
