#include "Runtime/Storage/Cache/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void MemoryCacherReadBlocks::LockCacheBlock(int blockIndex, std::uint8_t** begin,
                                            std::uint8_t** end)
{
    const std::uint64_t start = static_cast<std::uint64_t>(blockIndex) * m_BlockSize;
    if (blockIndex < 0 || start >= m_FileSize)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[blockIndex];
    *end = *begin + std::min(m_BlockSize, m_FileSize - start);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, std::uint64_t position,
                                        std::uint64_t size)
{
    std::uint8_t* target = static_cast<std::uint8_t*>(destination);
    std::memset(target, 0, size);
    if (size == 0)
        return;
    const std::uint64_t last = (position + size - 1) / m_BlockSize;
    for (std::uint64_t block = position / m_BlockSize; block <= last; ++block)
    {
        std::uint8_t* begin;
        std::uint8_t* end;
        LockCacheBlock(static_cast<int>(block), &begin, &end);
        const std::uint64_t blockStart = block * m_BlockSize;
        const std::uint64_t from = std::max(position, blockStart);
        const std::uint64_t to =
            std::min(position + size, blockStart + static_cast<std::uint64_t>(end - begin));
        if (begin != nullptr && to > from)
            std::memcpy(target + (from - position), begin + (from - blockStart), to - from);
        UnlockCacheBlock(static_cast<int>(block));
    }
}
