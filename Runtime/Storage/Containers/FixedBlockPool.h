#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>

// An allocator of equal-size blocks carved from larger chunks. Free blocks form a list
// through their first 8 bytes. Not locked: one thread at a time, or under the owner's lock.
class FixedBlockPool
{
public:
    static constexpr std::uint32_t kMinBlockSize = 8;
    static constexpr std::uint32_t kChunkGranularity = 4096;

    // A block size below 8 becomes 8; the chunk size is rounded up to a multiple of 4096 and
    // is never smaller than one block. No chunk is allocated yet.
    FixedBlockPool(MemLabelIdentifier label, std::uint32_t blockSize, std::uint32_t chunkSize,
                   std::uint32_t alignment);
    ~FixedBlockPool();

    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block of the pool's block size, or null when no chunk could be added.
    void* Allocate();
    // The same, after refusing (with an error) a request larger than the block size.
    void* Allocate(std::size_t requestedSize);
    // Returns a block to the pool; null is ignored.
    void Deallocate(void* block);

    // Links one more chunk's blocks in front of the free list; logs "out of memory!" when the
    // chunk cannot be allocated.
    void AddChunk();
    // Frees every chunk: blocks handed out before become invalid.
    void ReleaseAll();
    void Destroy() { ReleaseAll(); }

    std::uint32_t BlockSize() const { return m_BlockSize; }
    std::uint32_t ChunkSize() const { return m_ChunkSize; }
    std::uint32_t BlocksPerChunk() const { return m_BlocksPerChunk; }
    std::size_t ChunkCount() const { return m_Chunks.size(); }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    std::uint32_t m_BlockSize;
    std::uint32_t m_ChunkSize;
    std::uint32_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList;
    std::uint8_t m_CanGrow;
    std::uint32_t m_Alignment;
    MemLabelIdentifier m_Label;
};
