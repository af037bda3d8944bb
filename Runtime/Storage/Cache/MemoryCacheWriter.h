#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Cache/CacheWriterBase.h"

#include <cstdint>

// Writes into a growable byte array in blocks of 256 bytes. The array is not owned; when
// writing completes it holds exactly the bytes written.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr std::uint64_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<std::uint8_t>& data) : m_Data(&data), m_LockCount(0) {}

    // Resizes the array to size bytes and, when it owns its storage, shrinks the storage to fit.
    bool CompleteWriting(std::uint64_t size) override;
    // Grows the array to cover the block (the capacity at least doubling).
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override;
    void UnlockCacheBlock(int blockIndex) override;
    std::uint64_t BlockSize() const override { return kBlockSize; }
    basic_string PathName() const override { return basic_string("MemoryStream"); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<std::uint8_t>* m_Data;
    int m_LockCount;
};
