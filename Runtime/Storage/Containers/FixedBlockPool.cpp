#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <bit>
#include <cstring>

namespace
{
// Rounded up to the granularity; sizes that would not fit in 32 bits stay at the largest
// multiple that does (such a pool holds no block and allocates nothing).
std::uint32_t RoundUp(std::uint32_t value, std::uint32_t granularity)
{
    const std::uint64_t rounded =
        (std::uint64_t(value) + granularity - 1) / granularity * granularity;
    const std::uint64_t largest = std::uint64_t(0xFFFFFFFFu) / granularity * granularity;
    return static_cast<std::uint32_t>(rounded < largest ? rounded : largest);
}

// Allocation alignments are powers of two; anything else is raised to the next one.
std::uint32_t PowerOfTwoAlignment(std::uint32_t alignment)
{
    if (alignment == 0)
        return 16;
    return alignment > 0x80000000u ? 0x80000000u : std::bit_ceil(alignment);
}

// Blocks need not be pointer-aligned (any block size of 8 or more is allowed), so the links
// are copied rather than dereferenced.
void* NextFreeBlock(void* block)
{
    void* next = nullptr;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void LinkFreeBlock(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
} // namespace

FixedBlockPool::FixedBlockPool(MemLabelIdentifier label, std::uint32_t blockSize,
                               std::uint32_t chunkSize, std::uint32_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize),
      m_ChunkSize(RoundUp(chunkSize < m_BlockSize ? m_BlockSize : chunkSize, kChunkGranularity)),
      m_BlocksPerChunk(m_ChunkSize / m_BlockSize), m_Chunks(label), m_FreeList(nullptr),
      m_CanGrow(1), m_Alignment(PowerOfTwoAlignment(alignment)), m_Label(label)
{
}

FixedBlockPool::~FixedBlockPool()
{
    ReleaseAll();
}

void* FixedBlockPool::Allocate()
{
    if (m_FreeList == nullptr)
        AddChunk();
    void* block = m_FreeList;
    if (block != nullptr)
        m_FreeList = NextFreeBlock(block);
    return block;
}

void* FixedBlockPool::Allocate(std::size_t requestedSize)
{
    if (requestedSize > m_BlockSize)
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, "
                                 "blocksize: %d",
                                 static_cast<int>(requestedSize), static_cast<int>(m_BlockSize)));
        return nullptr;
    }
    return Allocate();
}

void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    LinkFreeBlock(block, m_FreeList);
    m_FreeList = block;
}

void FixedBlockPool::AddChunk()
{
    if (!m_CanGrow || m_BlocksPerChunk == 0)
        return;
    auto* chunk = static_cast<std::uint8_t*>(LabelAllocate(m_ChunkSize, m_Alignment, m_Label,
                                                           kAllocateOptionReturnNullIfOutOfMemory,
                                                           __FILE__, __LINE__));
    if (chunk == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Chunks.PushBack(chunk);
    for (std::uint32_t i = 0; i + 1 < m_BlocksPerChunk; ++i)
        LinkFreeBlock(chunk + i * m_BlockSize, chunk + (i + 1) * m_BlockSize);
    LinkFreeBlock(chunk + (m_BlocksPerChunk - 1) * m_BlockSize, m_FreeList);
    m_FreeList = chunk;
}

void FixedBlockPool::ReleaseAll()
{
    for (void* chunk : m_Chunks)
        LabelFree(chunk, m_Label);
    m_Chunks.Clear();
    m_FreeList = nullptr;
}
