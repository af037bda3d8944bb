#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>

namespace
{
// A write far past the end would otherwise size the block table (not the blocks) to match:
// 2^24 blocks are files of 128 GiB with the usual 8 KiB blocks, a table of 128 MiB.
constexpr std::uint64_t kMaxBlockCount = std::uint64_t(1) << 24;
} // namespace

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label,
                                                     std::uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize == 0 ? kDefaultBlockSize : blockSize),
      m_Blocks(label)
{
    m_Blocks.Reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (std::uint8_t* block : m_Blocks)
        VELTA_FREE(GetMemoryLabel(), block);
}

void MultiBlocksMemoryFileData::ResizeBlockTable(std::size_t count)
{
    const std::size_t oldCount = m_Blocks.size();
    for (std::size_t i = count; i < oldCount; ++i)
        VELTA_FREE(GetMemoryLabel(), m_Blocks[i]);
    if (count > m_Blocks.capacity())
        m_Blocks.Reserve(std::max(m_Blocks.capacity() * 2, count));
    m_Blocks.ResizeFill(count, nullptr);
}

bool MultiBlocksMemoryFileData::LockContiguous(void** content)
{
    m_Mutex.Lock();
    if (m_Length == 0)
        *content = nullptr;
    else if (m_Length <= m_BlockSize && m_Blocks[0] != nullptr)
        *content = m_Blocks[0];
    else
    {
        void* buffer = VELTA_MALLOC(GetMemoryLabel(), m_Length);
        Read(0, m_Length, buffer);
        *content = buffer;
    }
    return true;
}

void MultiBlocksMemoryFileData::UnlockContiguous(void* content)
{
    if (content != nullptr && (m_Blocks.empty() || content != m_Blocks[0]))
        VELTA_FREE(GetMemoryLabel(), content);
    m_Mutex.Unlock();
}

std::uint64_t MultiBlocksMemoryFileData::Read(std::uint64_t position, std::uint64_t size,
                                              void* buffer)
{
    EngineMutexLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    size = std::min(size, m_Length - position);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint64_t copied = 0;
    std::uint64_t blockIndex = position / m_BlockSize;
    std::uint64_t offset = position % m_BlockSize;
    while (copied < size && blockIndex < m_Blocks.size())
    {
        const std::uint64_t count = std::min(m_BlockSize - offset, size - copied);
        const std::uint8_t* block = m_Blocks[blockIndex];
        if (block != nullptr)
            std::memcpy(out + copied, block + offset, count);
        else
            std::memset(out + copied, 0, count);
        copied += count;
        ++blockIndex;
        offset = 0;
    }
    return copied;
}

std::uint64_t MultiBlocksMemoryFileData::Write(std::uint64_t position, std::uint64_t size,
                                               const void* bytes)
{
    EngineMutexLock lock(m_Mutex);
    if (size == 0 || position > UINT64_MAX - size)
        return 0;
    const std::uint64_t needed = (position + size) / m_BlockSize + 1;
    if (needed > kMaxBlockCount)
        return 0;
    if (needed > m_Blocks.size())
        ResizeBlockTable(needed);

    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t written = 0;
    std::uint64_t blockIndex = position / m_BlockSize;
    std::uint64_t offset = position % m_BlockSize;
    while (written < size)
    {
        std::uint8_t*& block = m_Blocks[blockIndex];
        const std::uint64_t count = std::min(m_BlockSize - offset, size - written);
        if (block == nullptr)
        {
            // Only the bytes this write leaves untouched are cleared; they read as zeros.
            block =
                static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(GetMemoryLabel(), m_BlockSize, 16));
            std::memset(block, 0, offset);
            std::memset(block + offset + count, 0, m_BlockSize - offset - count);
        }
        std::memcpy(block + offset, in + written, count);
        written += count;
        ++blockIndex;
        offset = 0;
    }
    m_Length = std::max(m_Length, position + written);
    return written;
}

void MultiBlocksMemoryFileData::SetLength(std::uint64_t length)
{
    EngineMutexLock lock(m_Mutex);
    const std::uint64_t blocks = (length + m_BlockSize - 1) / m_BlockSize;
    if (blocks > kMaxBlockCount)
        return;
    // A shrink then regrow must read zeros, so the tail of the last kept block is cleared.
    if (length < m_Length && length % m_BlockSize != 0 && blocks <= m_Blocks.size() &&
        m_Blocks[blocks - 1] != nullptr)
    {
        const std::uint64_t keep = length % m_BlockSize;
        std::memset(m_Blocks[blocks - 1] + keep, 0, m_BlockSize - keep);
    }
    ResizeBlockTable(blocks);
    m_Length = length;
}

std::uint64_t MultiBlocksMemoryFileData::Length()
{
    EngineMutexLock lock(m_Mutex);
    return m_Length;
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    EngineMutexLock lock(m_Mutex);
    auto* copy = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, m_BlockSize);
    copy->m_Blocks.ResizeFill(m_Blocks.size(), nullptr);
    for (std::size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        copy->m_Blocks[i] =
            static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(kMemFile, m_BlockSize, 16));
        std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
    }
    copy->m_Length = m_Length;
    return copy;
}
