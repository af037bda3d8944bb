#pragma once

#include "Runtime/Animation/KinetraAllocator.h"

#include <cstddef>
#include <cstdint>

namespace kinetra::memory
{
// Bump allocation in a chain of heap blocks under the owner's label. Single allocations are
// never freed: Deallocate does nothing and Reset (also run by the destructor) releases every
// block at once. A request that does not fit the tail block opens a new block of at least
// the block size; the rest of the old tail stays unused until Reset.
class ChainedAllocator final : public Allocator
{
public:
    static constexpr std::size_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(MemLabelIdentifier label, std::size_t blockSize = kDefaultBlockSize)
        : m_BlockSize(blockSize), m_Label(label)
    {
    }
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(std::size_t size, std::size_t alignment) override;
    void Deallocate(void*) override {}

    // Appends one block holding n bytes (the block size at least when the chain is not
    // empty), so that a whole blob of known size is served from it. Nothing for n = 0 or when
    // the block cannot be obtained.
    void ReserveBlock(std::size_t n);
    void Reset();

    bool IsEmpty() const { return m_Head == nullptr; }
    std::size_t GetBlockSize() const { return m_BlockSize; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

    // The block record at the head of each heap block: next, data start, data size.
    struct Block
    {
        Block* next;
        std::uint8_t* dataStart;
        std::uint64_t dataSize;
    };
    const Block* GetHead() const { return m_Head; }

private:
    Block* CreateBlock(std::size_t dataSize, std::size_t alignment);
    void AppendBlock(Block* block);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    std::uint8_t* m_Current = nullptr;
    std::size_t m_BlockSize;
    MemLabelIdentifier m_Label;
};
} // namespace kinetra::memory
