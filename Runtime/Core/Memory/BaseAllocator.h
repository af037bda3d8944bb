#pragma once

#include <cstddef>
#include <cstdint>

// The interface of every allocator that the allocator registry routes to. The order of the
// virtual operations is fixed; the statistics are plain fields that each allocator keeps under
// its own lock.
class BaseAllocator
{
public:
    // name: a static text such as "ALLOC_DEFAULT", printed by the memory reports.
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    // Allocators are destroyed through the global delete (label NewDelete) when they were made
    // with new; the registry's allocators live in static storage and are never freed.
    static void operator delete(void* pointer);

    // A block of at least size bytes aligned to align (a power of two), or null.
    virtual void* Allocate(std::size_t size, std::size_t align) = 0;
    // The resized block with the contents kept up to the smaller size, or null.
    virtual void* Reallocate(void* pointer, std::size_t size, std::size_t align) = 0;
    // Frees a block of this allocator.
    virtual void Deallocate(void* pointer) = 0;
    // Frees the block and answers true when this allocator owns it, else answers false.
    virtual bool TryDeallocate(void* pointer);
    virtual bool OwnsPointer(const void* pointer) = 0;
    // The usable size recorded for the block.
    virtual std::size_t BlockSizeOf(const void* pointer) = 0;
    // Whether the allocator serves the calling thread.
    virtual bool IsAssigned() const;
    // Walks the allocator's own structures.
    virtual bool CheckIntegrity();

    virtual std::uint64_t BytesInUse() const;
    virtual std::uint64_t BytesReserved() const;
    virtual std::uint64_t PeakBytes() const;
    virtual std::uint64_t OverheadBytes() const;
    virtual std::int32_t AllocationCount() const;

    // Two slots that no allocator overrides; they keep the table's order.
    virtual void ReservedHookA();
    virtual void ReservedHookB();

    // Makes the allocator the calling thread's (the thread-temporary holder only).
    virtual void AssignThreadAllocator(BaseAllocator* allocator);
    // Releases the calling thread's state (the thread-temporary holder only).
    virtual void ThreadCleanup();
    // Per-frame upkeep; final is true at shutdown.
    virtual void EndOfFrameMaintenance(bool final);

    // Two queries that no allocator overrides.
    virtual std::size_t ReservedQueryA() const;
    virtual bool ReservedQueryB() const;

    const char* GetName() const { return m_Name; }
    std::uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Raises the peak to the bytes in use when they passed it.
    void UpdatePeak()
    {
        if (m_BytesInUse > m_PeakBytes)
            m_PeakBytes = m_BytesInUse;
    }

    const char* m_Name;
    std::uint32_t m_AllocatorIdentifier;
    std::int32_t m_NumAllocations = 0;
    std::uint64_t m_BytesInUse = 0;
    std::uint64_t m_BytesReserved = 0;
    std::uint64_t m_PeakBytes = 0;
    std::uint64_t m_OverheadBytes = 0;
};
