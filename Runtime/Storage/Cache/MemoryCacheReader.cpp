#include "Runtime/Storage/Cache/MemoryCacheReader.h"

#include "Runtime/Storage/Cache/MemoryRangeCopy.h"

void MemoryCacheReader::DirectRead(void* destination, std::uint64_t position, std::uint64_t size)
{
    CopyMemoryRange(destination, m_Data->data(), m_Data->size(), position, size);
}

void MemoryCacheReader::LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end)
{
    const std::uint64_t start = static_cast<std::uint64_t>(blockIndex) * kBlockSize;
    ++m_LockCount;
    if (blockIndex < 0 || start >= m_Data->size())
    {
        *begin = *end = nullptr;
        return;
    }
    const std::uint64_t remaining = m_Data->size() - start;
    *begin = m_Data->data() + start;
    *end = *begin + (remaining < kBlockSize ? remaining : kBlockSize);
}

void MemoryCacheReader::UnlockCacheBlock(int)
{
    --m_LockCount;
}
