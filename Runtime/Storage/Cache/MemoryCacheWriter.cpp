#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool MemoryCacheWriter::CompleteWriting(std::uint64_t size)
{
    const std::size_t finalSize = static_cast<std::size_t>(size);
    if (finalSize > m_Data->size())
        return false;
    m_Data->Resize(finalSize, true);
    m_Data->ShrinkToFit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end)
{
    const std::size_t blockStart = static_cast<std::size_t>(blockIndex) * kBlockSize;
    const std::size_t needed = std::max(m_Data->size(), blockStart + kBlockSize);
    if (m_Data->capacity() < needed)
        m_Data->Reserve(std::max(needed, m_Data->capacity() * 2));
    m_Data->Resize(needed, true);
    *begin = m_Data->data() + blockStart;
    *end = *begin + kBlockSize;
    ++m_LockCount;
}

void MemoryCacheWriter::UnlockCacheBlock(int)
{
    --m_LockCount;
}
