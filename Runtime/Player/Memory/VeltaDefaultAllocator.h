#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Player/Memory/LowLevelAllocator.h"

#include <cstddef>
#include <cstdint>

// The engine's general heap allocator: blocks come from the system heap with an 8-byte header
// (and 0xAA padding when the alignment asks for it) below the returned pointer, and every
// block is recorded in an address registry, one bit per 16-byte granule, so that ownership can
// be answered without touching the block.
template <class LLAlloc>
class VeltaDefaultAllocator : public BaseAllocator
{
public:
    // Distinct 4 GiB regions (values of an address's bits 32-63) the registry can record.
    static constexpr int kRootCount = 64;
    // Bookkeeping counted per block in the statistics.
    static constexpr std::uint64_t kBlockOverhead = 23;

    explicit VeltaDefaultAllocator(const char* name);
    ~VeltaDefaultAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;

    struct Leaf;
    struct Level3;
    struct Level2;
    struct Level1;

private:
    struct Root
    {
        std::uint32_t highAddress;
        Level1* table;
    };

    bool Register(const void* pointer);
    bool Unregister(const void* pointer);
    bool IsRegistered(const void* pointer) const;
    Root* FindRoot(std::uint32_t highAddress);
    const Root* FindRoot(std::uint32_t highAddress) const;
    Root* TakeRoot(std::uint32_t highAddress);
    void AddBlockStatistics(std::size_t size);
    void RemoveBlockStatistics(std::size_t size);
    void FreeBlock(void* pointer);

    Root m_Roots[kRootCount];
    mutable EngineMutex m_Mutex;
};

extern template class VeltaDefaultAllocator<LowLevelAllocator>;
