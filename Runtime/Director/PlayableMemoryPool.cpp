#include "Runtime/Director/PlayableMemoryPool.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicStack.h"

#include <algorithm>
#include <new>

static_assert(PlayableMemoryPool::kClassBytes >= sizeof(AtomicNode), "a free block holds a pool link");

PlayableMemoryPool::PlayableMemoryPool()
{
    for (AtomicStack*& pool : m_Classes)
        pool = AtomicStackCreate();
}

PlayableMemoryPool::~PlayableMemoryPool()
{
    for (AtomicStack* pool : m_Classes)
    {
        AtomicNode* node = AtomicStackPopAll(pool);
        while (node != nullptr)
        {
            AtomicNode* next = node->Next();
            node->~AtomicNode();
            VELTA_FREE(kMemDirector, node);
            node = next;
        }
        AtomicStackDestroy(pool);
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
    if (AtomicNode* node = AtomicStackPop(m_Classes[sizeClass]))
    {
        node->~AtomicNode();
        return node;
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
    if (sizeClass < 0)
    {
        VELTA_FREE(kMemDirector, block);
        return;
    }
    AtomicStackPush(m_Classes[sizeClass], new (block) AtomicNode());
}
