#pragma once

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Heaps/TlsfControl.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Memory/Heaps/LowLevelAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A pool heap: small and medium requests are served in constant time from TLSF pools taken
// from the system heap (LLAlloc: Malloc, Realloc, Free with a size hint); requests of at least
// a quarter of the pool size get a system block of their own. Pools are kept most recently
// used first and an empty pool goes back to the system at once.
template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // Requests whose rounded size is below smallPoolThreshold use pools of their own, apart
    // from larger ones. With useLocking off the caller serialises allocation and free.
    DynamicHeapAllocator(std::size_t poolSize, std::size_t smallPoolThreshold, bool useLocking,
                         const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    bool CheckIntegrity() override;

private:
    struct Pool
    {
        Pool* previous;
        Pool* next;
        TlsfControl* tlsf;
        void* memory;
        std::uint32_t size;
        std::uint32_t allocationCount;
    };
    // A circular doubly linked list, front = most recently used.
    struct PoolList
    {
        Pool* front = nullptr;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* systemBlock;
        void* pointer;
        std::size_t systemSize;
        std::size_t size;
    };

    // Locks only when the allocator was made with locking.
    class OptionalLock
    {
    public:
        OptionalLock(EngineMutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
        {
            if (m_Mutex != nullptr)
                m_Mutex->Lock();
        }
        ~OptionalLock()
        {
            if (m_Mutex != nullptr)
                m_Mutex->Unlock();
        }
        OptionalLock(const OptionalLock&) = delete;
        OptionalLock& operator=(const OptionalLock&) = delete;

    private:
        EngineMutex* m_Mutex;
    };

    static bool RoundToSizeClass(std::size_t size, std::size_t align, std::size_t& rounded);
    void* AllocateFromPools(PoolList& list, std::size_t size, std::size_t rounded,
                            std::size_t align);
    Pool* CreatePool(PoolList& list, std::size_t size);
    void* AllocateLarge(std::size_t size, std::size_t align);
    void FreeInPool(Pool* pool, void* pointer);
    bool FreeLarge(void* pointer);
    Pool* FindPool(const void* pointer) const;
    LargeAllocation* FindLarge(const void* pointer) const;
    static Pool* FindPoolIn(const PoolList& list, const void* pointer);
    void PushFront(PoolList& list, Pool* pool);
    void Unlink(PoolList& list, Pool* pool);
    void MoveToFront(PoolList& list, Pool* pool);
    void DestroyPools(PoolList& list);
    bool QueriesLock() const { return m_UseLocking || !IsMainThread(); }

    std::size_t m_SmallPoolThreshold;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable EngineMutex m_Mutex;
    bool m_UseLocking;
    std::size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;

// The member definitions stay visible so that tests can run the allocator over a system heap
// that fails on demand.

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(std::size_t poolSize,
                                                    std::size_t smallPoolThreshold, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_SmallPoolThreshold(smallPoolThreshold), m_UseLocking(useLocking),
      m_PoolSize(poolSize)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    EngineMutexLock lock(m_Mutex);
    DestroyPools(m_SmallPools);
    DestroyPools(m_LargePools);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::DestroyPools(PoolList& list)
{
    while (list.front != nullptr)
    {
        Pool* pool = list.front;
        Unlink(list, pool);
        m_BytesReserved -= pool->size;
        LLAlloc::Free(pool->memory, pool->size);
        LLAlloc::Free(pool, sizeof(Pool));
    }
}

// The size as the pools file it: a multiple of align and, above 32 bytes, of TLSF's
// second-level step. False when that cannot be represented.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::RoundToSizeClass(std::size_t size, std::size_t align,
                                                     std::size_t& rounded)
{
    if (size > SIZE_MAX - (align - 1))
        return false;
    rounded = (size + align - 1) & ~(align - 1);
    if (rounded > 32)
    {
        int highest = 63 - __builtin_clzll(rounded);
        std::size_t step = std::size_t(1) << (highest - 5);
        if (rounded > SIZE_MAX - (step - 1))
            return false;
        rounded = (rounded + step - 1) & ~(step - 1);
    }
    return true;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(std::size_t size, std::size_t align)
{
    OptionalLock lock(m_Mutex, m_UseLocking);
    if (size == 0)
        size = 1;
    std::size_t rounded;
    if (!RoundToSizeClass(size, align, rounded))
    {
        ErrorString("Size overflow in allocator.");
        return nullptr;
    }

    PoolList& list = rounded < m_SmallPoolThreshold ? m_SmallPools : m_LargePools;
    void* pointer = AllocateFromPools(list, size, rounded, align);
    if (pointer == nullptr)
        pointer = AllocateLarge(size, align);
    if (pointer != nullptr)
        ++m_NumAllocations;
    return pointer;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(PoolList& list, std::size_t size,
                                                       std::size_t rounded, std::size_t align)
{
    void* pointer = nullptr;
    Pool* pool = list.front;
    if (size < m_PoolSize && pool != nullptr)
        pointer = pool->tlsf->AllocateAligned(rounded, align);

    if (pointer == nullptr && size < m_PoolSize / 4)
    {
        // The front pool failed; the others are tried from the least recently used on.
        for (Pool* candidate = list.front ? list.front->previous : nullptr;
             candidate != nullptr && candidate != list.front; candidate = candidate->previous)
        {
            pointer = candidate->tlsf->AllocateAligned(rounded, align);
            if (pointer != nullptr)
            {
                pool = candidate;
                MoveToFront(list, pool);
                break;
            }
        }
        if (pointer == nullptr && 2 * size < m_PoolSize)
        {
            pool = CreatePool(list, size);
            if (pool != nullptr)
                pointer = pool->tlsf->AllocateAligned(rounded, align);
        }
    }
    if (pointer == nullptr)
        return nullptr;

    ++pool->allocationCount;
    m_BytesInUse += TlsfControl::BlockSize(pointer);
    UpdatePeak();
    return pointer;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Pool*
DynamicHeapAllocator<LLAlloc>::CreatePool(PoolList& list, std::size_t size)
{
    for (std::size_t poolSize = m_PoolSize; 2 * size < poolSize; poolSize /= 2)
    {
        void* memory = poolSize <= UINT32_MAX ? LLAlloc::Malloc(poolSize) : nullptr;
        if (memory == nullptr)
            continue;
        TlsfControl* tlsf = TlsfControl::Create(memory, poolSize);
        auto* pool = tlsf != nullptr ? static_cast<Pool*>(LLAlloc::Malloc(sizeof(Pool))) : nullptr;
        if (pool == nullptr)
        {
            LLAlloc::Free(memory, poolSize);
            return nullptr;
        }
        pool->tlsf = tlsf;
        pool->memory = memory;
        pool->size = static_cast<std::uint32_t>(poolSize);
        pool->allocationCount = 0;
        m_BytesReserved += poolSize;
        PushFront(list, pool);
        return pool;
    }
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(std::size_t size, std::size_t align)
{
    if (size > SIZE_MAX - align - 7)
    {
        ErrorString("Size overflow in allocator.");
        return nullptr;
    }
    const std::size_t systemSize = size + align + 7;
    const int kAttempts = 5;
    void* systemBlock = nullptr;
    for (int attempt = 1; attempt <= kAttempts && systemBlock == nullptr; ++attempt)
    {
        systemBlock = LLAlloc::Malloc(systemSize);
        if (systemBlock != nullptr || attempt == kAttempts)
            break;
        PrintfToConsole("DynamicHeapAllocator allocation probe %d failed - Could not get memory "
                        "for large allocation %llu.\n",
                        attempt, static_cast<unsigned long long>(size));
        ThreadSleepSeconds(attempt * 0.05);
    }
    auto* record = systemBlock != nullptr
                       ? static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)))
                       : nullptr;
    if (record == nullptr)
    {
        if (systemBlock != nullptr)
            LLAlloc::Free(systemBlock, systemSize);
        PrintfToConsole("DynamicHeapAllocator out of memory - Could not get memory for large "
                        "allocation %llu!\n",
                        static_cast<unsigned long long>(size));
        return nullptr;
    }

    // [padding of 0xAA, its length in the last 4 bytes][8-byte header][data]
    auto* raw = static_cast<unsigned char*>(systemBlock);
    std::size_t padding = (align - 1) & (0 - (reinterpret_cast<std::uintptr_t>(raw) + 8));
    unsigned char* header = raw + padding;
    if (padding > 0)
    {
        std::memset(raw, 0xAA, padding);
        std::int32_t paddingLength = static_cast<std::int32_t>(padding);
        std::memcpy(header - 4, &paddingLength, sizeof(paddingLength));
    }
    std::uint64_t headerValue = static_cast<std::uint64_t>(size) * 2 + (padding > 0 ? 1 : 0);
    std::memcpy(header, &headerValue, sizeof(headerValue));
    void* pointer = header + 8;

    record->systemBlock = systemBlock;
    record->pointer = pointer;
    record->systemSize = systemSize;
    record->size = size;
    {
        EngineMutexLock lock(m_Mutex);
        record->next = m_LargeAllocations;
        m_LargeAllocations = record;
    }
    m_BytesInUse += size;
    m_BytesReserved += size;
    m_OverheadBytes += systemSize - size;
    UpdatePeak();
    return pointer;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    OptionalLock lock(m_Mutex, m_UseLocking);
    if (Pool* pool = FindPool(pointer))
    {
        FreeInPool(pool, pointer);
        return true;
    }
    return FreeLarge(pointer);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::FreeInPool(Pool* pool, void* pointer)
{
    m_BytesInUse -= TlsfControl::BlockSize(pointer);
    --m_NumAllocations;
    pool->tlsf->Free(pointer);
    if (--pool->allocationCount != 0)
        return;
    PoolList& list = FindPoolIn(m_SmallPools, pointer) == pool ? m_SmallPools : m_LargePools;
    Unlink(list, pool);
    m_BytesReserved -= pool->size;
    LLAlloc::Free(pool->memory, pool->size);
    LLAlloc::Free(pool, sizeof(Pool));
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::FreeLarge(void* pointer)
{
    EngineMutexLock lock(m_Mutex);
    for (LargeAllocation** link = &m_LargeAllocations; *link != nullptr; link = &(*link)->next)
    {
        LargeAllocation* record = *link;
        if (record->pointer != pointer)
            continue;
        *link = record->next;
        m_BytesInUse -= record->size;
        m_BytesReserved -= record->size;
        m_OverheadBytes -= record->systemSize - record->size;
        --m_NumAllocations;
        LLAlloc::Free(record->systemBlock, record->systemSize);
        LLAlloc::Free(record, sizeof(LargeAllocation));
        return true;
    }
    return false;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    OptionalLock lock(m_Mutex, m_UseLocking);
    std::size_t oldSize;
    if (Pool* pool = FindPool(pointer))
    {
        oldSize = TlsfControl::BlockSize(pointer);
        if (size <= SIZE_MAX - (align - 1))
        {
            void* resized =
                pool->tlsf->Reallocate(pointer, (size + align - 1) & ~(align - 1), align);
            if (resized != nullptr)
            {
                m_BytesInUse += TlsfControl::BlockSize(resized);
                m_BytesInUse -= oldSize;
                UpdatePeak();
                return resized;
            }
        }
    }
    else if (LargeAllocation* record = FindLarge(pointer))
    {
        oldSize = record->size;
    }
    else
    {
        // Not a block of this allocator: nothing to copy from.
        return nullptr;
    }

    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(size, oldSize));
    TryDeallocate(pointer);
    return moved;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::OwnsPointer(const void* pointer)
{
    OptionalLock lock(m_Mutex, QueriesLock());
    return FindPool(pointer) != nullptr || FindLarge(pointer) != nullptr;
}

template <class LLAlloc>
std::size_t DynamicHeapAllocator<LLAlloc>::BlockSizeOf(const void* pointer)
{
    OptionalLock lock(m_Mutex, QueriesLock());
    if (FindPool(pointer) != nullptr)
        return TlsfControl::BlockSize(pointer);
    if (FindLarge(pointer) == nullptr)
        return 0;
    std::uint64_t header;
    std::memcpy(&header, static_cast<const unsigned char*>(pointer) - 8, sizeof(header));
    return static_cast<std::size_t>(header >> 1);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    EngineMutexLock lock(m_Mutex);
    bool intact = true;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        Pool* pool = list->front;
        for (bool first = true; pool != nullptr && (first || pool != list->front);
             pool = pool->next, first = false)
        {
            intact = pool->tlsf->Check() && intact;
            std::uint32_t usedBlocks = 0;
            pool->tlsf->Walk(
                [&](void*, std::size_t, bool used)
                {
                    if (used)
                        ++usedBlocks;
                });
            intact = intact && usedBlocks == pool->allocationCount;
        }
    }
    return intact;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Pool*
DynamicHeapAllocator<LLAlloc>::FindPoolIn(const PoolList& list, const void* pointer)
{
    Pool* pool = list.front;
    if (pool == nullptr)
        return nullptr;
    auto* address = static_cast<const unsigned char*>(pointer);
    do
    {
        auto* memory = static_cast<const unsigned char*>(pool->memory);
        if (address >= memory && address < memory + pool->size)
            return pool;
        pool = pool->next;
    } while (pool != list.front);
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Pool*
DynamicHeapAllocator<LLAlloc>::FindPool(const void* pointer) const
{
    if (Pool* pool = FindPoolIn(m_SmallPools, pointer))
        return pool;
    return FindPoolIn(m_LargePools, pointer);
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation*
DynamicHeapAllocator<LLAlloc>::FindLarge(const void* pointer) const
{
    EngineMutexLock lock(m_Mutex);
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; record = record->next)
    {
        if (record->pointer == pointer)
            return record;
    }
    return nullptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, Pool* pool)
{
    EngineMutexLock lock(m_Mutex);
    if (list.front == nullptr)
    {
        pool->next = pool;
        pool->previous = pool;
    }
    else
    {
        pool->next = list.front;
        pool->previous = list.front->previous;
        list.front->previous->next = pool;
        list.front->previous = pool;
    }
    list.front = pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, Pool* pool)
{
    EngineMutexLock lock(m_Mutex);
    if (pool->next == pool)
    {
        list.front = nullptr;
        return;
    }
    pool->previous->next = pool->next;
    pool->next->previous = pool->previous;
    if (list.front == pool)
        list.front = pool->next;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::MoveToFront(PoolList& list, Pool* pool)
{
    EngineMutexLock lock(m_Mutex);
    Unlink(list, pool);
    PushFront(list, pool);
}
