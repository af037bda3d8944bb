#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

// Keeps the bytes in equal blocks allocated when first written; written data never moves and
// a block never written costs nothing (it reads as zeros).
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr std::uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelIdentifier label, std::uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockContiguous(void** content) override;
    void UnlockContiguous(void* content) override;
    std::uint64_t Read(std::uint64_t position, std::uint64_t size, void* buffer) override;
    std::uint64_t Write(std::uint64_t position, std::uint64_t size, const void* bytes) override;
    void SetLength(std::uint64_t length) override;
    std::uint64_t Length() override;
    MemoryFileData* Clone() override;

    std::uint64_t BlockSize() const { return m_BlockSize; }

private:
    void ResizeBlockTable(std::size_t count);

    std::uint64_t m_BlockSize;
    dynamic_array<std::uint8_t*> m_Blocks;
    std::uint64_t m_Length = 0;
    EngineMutex m_Mutex;
};
