#include "Runtime/Director/PlayableMemoryPool.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <algorithm>
#include <new>

PlayableMemoryPool::PlayableMemoryPool() = default;

PlayableMemoryPool::~PlayableMemoryPool()
{
    for (FreeBlock* block : m_Free)
    {
        while (block != nullptr)
        {
            FreeBlock* next = block->next;
            VELTA_FREE(kMemDirector, block);
            block = next;
        }
    }
}

int PlayableMemoryPool::ClassOf(std::size_t size, std::size_t alignment)
{
    if (alignment > kBlockAlignment || size == 0 || size > kClassBytes * kClassCount)
        return -1;
    return static_cast<int>((size + kClassBytes - 1) / kClassBytes) - 1;
}

void* PlayableMemoryPool::Allocate(std::size_t size, std::size_t alignment)
{
    const int sizeClass = ClassOf(size, alignment);
    if (sizeClass < 0)
        return VELTA_MALLOC_ALIGNED(kMemDirector, size, std::max(alignment, kBlockAlignment));
    FreeBlock* block = m_Free[sizeClass];
    if (block != nullptr && IsMainThread())
    {
        m_Free[sizeClass] = block->next;
        return block;
    }
    m_Created[sizeClass].fetch_add(1, std::memory_order_relaxed);
    return VELTA_MALLOC_ALIGNED(kMemDirector, kClassBytes * static_cast<std::size_t>(sizeClass + 1),
                                kBlockAlignment);
}

void PlayableMemoryPool::Free(void* block, std::size_t size, std::size_t alignment)
{
    if (block == nullptr)
        return;
    const int sizeClass = ClassOf(size, alignment);
    // Every block is an allocation of its own, so one freed off the main thread simply goes.
    if (sizeClass < 0 || !IsMainThread())
    {
        VELTA_FREE(kMemDirector, block);
        return;
    }
    m_Free[sizeClass] = new (block) FreeBlock{m_Free[sizeClass]};
}
