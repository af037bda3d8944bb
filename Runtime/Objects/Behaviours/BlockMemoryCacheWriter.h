#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Cache/CacheWriterBase.h"

#include <cstdint>

// Keeps written bytes in memory in fixed blocks of 256 bytes, so that growing never copies what
// was written. The blocks can be read back with MemoryCacherReadBlocks over Blocks().
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr std::uint64_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelIdentifier label);
    ~BlockMemoryCacheWriter() override;

    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the size and keeps exactly size / 256 + 1 blocks.
    bool CompleteWriting(std::uint64_t size) override;
    // Allocates the blocks up to the index when needed.
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override;
    void UnlockCacheBlock(int blockIndex) override;
    std::uint64_t BlockSize() const override { return kBlockSize; }
    basic_string PathName() const override { return basic_string("MemoryStream"); }

    std::uint64_t FileLength() const { return m_Size; }
    std::uint8_t** Blocks() { return m_Blocks.data(); }
    std::size_t BlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlockTable(std::size_t count);

    std::uint64_t m_Size;
    std::int32_t m_LockCount;
    MemLabelIdentifier m_MemLabel;
    dynamic_array<std::uint8_t*> m_Blocks;
};
