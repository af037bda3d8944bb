#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"

#include <cstddef>
#include <cstdint>

class StackAllocator;

// The calling thread's arena. One slot per thread for the whole process; read inline so that
// the temporary label's allocation path costs a thread-local read and no call.
extern thread_local constinit BaseAllocator* t_ThreadTempArena;

// The thread-temporary holder ("ALLOC_TEMP_THREAD"): every operation acts on the calling
// thread's own arena, found through a thread-local slot that is shared by the whole process
// (so there can be only one holder). A table of the live threads' arenas gives the
// statistics.
template <class Arena>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreadArenas = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // Null when the calling thread has no arena.
    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    // False when the calling thread has no arena.
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    // Whether the calling thread has an arena.
    bool IsAssigned() const override;
    // Sums over the arenas of the live threads.
    std::uint64_t BytesInUse() const override;
    std::uint64_t BytesReserved() const override;
    std::uint64_t OverheadBytes() const override;
    // Makes `allocator` (an Arena) the calling thread's arena.
    void AssignThreadAllocator(BaseAllocator* allocator) override;
    // Takes the calling thread's arena away, destroys it and frees it with label Manager.
    void ThreadCleanup() override;
    void EndOfFrameMaintenance(bool final) override;

    // The calling thread's arena, or null.
    static Arena* ThreadArena() { return static_cast<Arena*>(t_ThreadTempArena); }

private:
    template <class Statistic>
    std::uint64_t SumOverArenas(Statistic statistic) const;

    Arena* m_ThreadArenas[kMaxThreadArenas] = {};
};

extern template class TLSAllocator<StackAllocator>;
