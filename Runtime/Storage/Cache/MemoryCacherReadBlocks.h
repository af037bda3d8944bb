#pragma once

#include "Runtime/Storage/Cache/CacheReaderBase.h"

#include <cstdint>

// Reads from an array of equally sized memory blocks (the last one may be partly used). The
// blocks are not owned and must outlive the reader.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(std::uint8_t** blocks, std::uint64_t fileSize, std::uint64_t blockSize)
        : m_Blocks(blocks), m_FileSize(fileSize), m_BlockSize(blockSize)
    {
    }

    // Copies block by block, locking and unlocking each.
    void DirectRead(void* destination, std::uint64_t position, std::uint64_t size) override;
    void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    std::uint64_t BlockSize() const override { return m_BlockSize; }
    basic_string PathName() const override { return basic_string("none"); }
    std::uint64_t FileSize() const override { return m_FileSize; }
    void* GetAddressOfMemory() override { return m_FileSize != 0 ? m_Blocks[0] : nullptr; }

private:
    std::uint8_t** m_Blocks;
    std::uint64_t m_FileSize;
    std::uint64_t m_BlockSize;
};
