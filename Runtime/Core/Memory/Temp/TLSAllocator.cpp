#include "Runtime/Core/Memory/Temp/TLSAllocator.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <new>

thread_local constinit BaseAllocator* t_ThreadTempArena = nullptr;

namespace
{

std::atomic<int> s_InstanceCount{0};

// Guards the arena tables. Never destroyed, so that threads ending during process exit can
// still take it.
EngineMutex& ArenaTableMutex()
{
    alignas(EngineMutex) static unsigned char storage[sizeof(EngineMutex)];
    static EngineMutex* mutex = new (storage) EngineMutex();
    return *mutex;
}

// Constructed by a static initialiser, so that threads never race on its first use.
[[maybe_unused]] EngineMutex& s_ArenaTableMutexAtStart = ArenaTableMutex();
} // namespace

template <class Arena>
TLSAllocator<Arena>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (s_InstanceCount.fetch_add(1) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS "
                    "implementation");
}

template <class Arena>
TLSAllocator<Arena>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <class Arena>
void* TLSAllocator<Arena>::Allocate(std::size_t size, std::size_t align)
{
    Arena* arena = ThreadArena();
    return arena != nullptr ? arena->Allocate(size, align) : nullptr;
}

template <class Arena>
void* TLSAllocator<Arena>::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    Arena* arena = ThreadArena();
    return arena != nullptr ? arena->Reallocate(pointer, size, align) : nullptr;
}

template <class Arena>
void TLSAllocator<Arena>::Deallocate(void* pointer)
{
    if (Arena* arena = ThreadArena())
        arena->TryDeallocate(pointer);
}

template <class Arena>
bool TLSAllocator<Arena>::TryDeallocate(void* pointer)
{
    Arena* arena = ThreadArena();
    if (arena == nullptr)
        return false;
    arena->TryDeallocate(pointer);
    return true;
}

template <class Arena>
bool TLSAllocator<Arena>::OwnsPointer(const void* pointer)
{
    Arena* arena = ThreadArena();
    return arena != nullptr && arena->OwnsPointer(pointer);
}

template <class Arena>
std::size_t TLSAllocator<Arena>::BlockSizeOf(const void* pointer)
{
    Arena* arena = ThreadArena();
    return arena != nullptr ? arena->BlockSizeOf(pointer) : 0;
}

template <class Arena>
bool TLSAllocator<Arena>::IsAssigned() const
{
    return ThreadArena() != nullptr;
}

template <class Arena>
template <class Statistic>
std::uint64_t TLSAllocator<Arena>::SumOverArenas(Statistic statistic) const
{
    std::uint64_t sum = 0;
    for (Arena* arena : m_ThreadArenas)
    {
        if (arena != nullptr)
            sum += (arena->*statistic)();
    }
    return sum;
}

template <class Arena>
std::uint64_t TLSAllocator<Arena>::BytesInUse() const
{
    return SumOverArenas(&Arena::BytesInUse);
}

template <class Arena>
std::uint64_t TLSAllocator<Arena>::BytesReserved() const
{
    return SumOverArenas(&Arena::BytesReserved);
}

template <class Arena>
std::uint64_t TLSAllocator<Arena>::OverheadBytes() const
{
    return SumOverArenas(&Arena::OverheadBytes);
}

template <class Arena>
void TLSAllocator<Arena>::AssignThreadAllocator(BaseAllocator* allocator)
{
    t_ThreadTempArena = allocator;
    EngineMutexLock lock(ArenaTableMutex());
    for (Arena*& slot : m_ThreadArenas)
    {
        if (slot == nullptr)
        {
            slot = static_cast<Arena*>(allocator);
            return;
        }
    }
    // All slots taken: the arena works but is left out of the statistics.
}

template <class Arena>
void TLSAllocator<Arena>::ThreadCleanup()
{
    Arena* arena = ThreadArena();
    if (arena == nullptr)
        return;
    t_ThreadTempArena = nullptr;
    {
        EngineMutexLock lock(ArenaTableMutex());
        for (Arena*& slot : m_ThreadArenas)
        {
            if (slot == arena)
                slot = nullptr;
        }
    }
    arena->~Arena();
    LabelFree(arena, kMemManager);
}

template <class Arena>
void TLSAllocator<Arena>::EndOfFrameMaintenance(bool final)
{
    if (Arena* arena = ThreadArena())
        arena->EndOfFrameMaintenance(final);
}

template class TLSAllocator<StackAllocator>;
