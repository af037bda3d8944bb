#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include <cstdint>

// Reads one growable byte array in blocks of 256 bytes without copying. The array is not
// owned and must outlive the reader.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr std::uint64_t kBlockSize = 256;

    explicit MemoryCacheReader(dynamic_array<std::uint8_t>& data) : m_Data(&data), m_LockCount(0) {}

    void DirectRead(void* destination, std::uint64_t position, std::uint64_t size) override;
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override;
    void UnlockCacheBlock(int blockIndex) override;
    std::uint64_t BlockSize() const override { return kBlockSize; }
    basic_string PathName() const override { return basic_string("MemoryStream"); }
    std::uint64_t FileSize() const override { return m_Data->size(); }
    void* GetAddressOfMemory() override { return m_Data->data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<std::uint8_t>* m_Data;
    int m_LockCount;
};
