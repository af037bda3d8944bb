#include "Runtime/Objects/Behaviours/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label)
    : m_Size(0), m_LockCount(0), m_MemLabel(label), m_Blocks(label)
{
    m_Blocks.Reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlockTable(0);
    m_Blocks.Clear();
}

void BlockMemoryCacheWriter::ResizeBlockTable(std::size_t count)
{
    for (std::size_t i = count; i < m_Blocks.size(); ++i)
        LabelFree(m_Blocks[i], m_MemLabel);
    const std::size_t old = m_Blocks.size();
    if (count > m_Blocks.capacity())
        m_Blocks.Reserve(std::max(m_Blocks.capacity() * 2, count));
    m_Blocks.Resize(count);
    for (std::size_t i = old; i < count; ++i)
        m_Blocks[i] = static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(m_MemLabel, kBlockSize, 16));
}

bool BlockMemoryCacheWriter::CompleteWriting(std::uint64_t size)
{
    m_Size = size;
    ResizeBlockTable(static_cast<std::size_t>(size / kBlockSize) + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int blockIndex, std::uint8_t** begin,
                                            std::uint8_t** end)
{
    const std::size_t needed = static_cast<std::size_t>(blockIndex) + 1;
    if (m_Blocks.size() < needed)
        ResizeBlockTable(needed);
    *begin = m_Blocks[blockIndex];
    *end = *begin + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int)
{
    --m_LockCount;
}
