#include "Runtime/Objects/ObjectEventListener.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include <new>

namespace
{
constexpr std::uint32_t kListenerBlockSize = 32;
constexpr std::uint32_t kListenerChunkSize = 4096;

FixedBlockPool* g_EventListenerPool = nullptr;
} // namespace

void CreateEventListenerPool()
{
    if (g_EventListenerPool != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(FixedBlockPool), alignof(FixedBlockPool), kMemManager,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    g_EventListenerPool =
        new (memory) FixedBlockPool(kMemManager, kListenerBlockSize, kListenerChunkSize, 16);
}

void DestroyEventListenerPool()
{
    if (g_EventListenerPool == nullptr)
        return;
    g_EventListenerPool->~FixedBlockPool();
    LabelFree(g_EventListenerPool, kMemManager);
    g_EventListenerPool = nullptr;
}

ObjectEventListener* AcquireEventListenerNode(ObjectEventCallback callback, void* userData,
                                              ObjectEventListener* next)
{
    // The pool exists from the static-pool init on; a listener added before that (a test
    // without engine start, say) still gets a pool.
    if (g_EventListenerPool == nullptr)
        CreateEventListenerPool();
    void* block = g_EventListenerPool->Allocate();
    if (block == nullptr)
        return nullptr;
    ObjectEventListener* node = new (block) ObjectEventListener;
    node->userData = userData;
    node->next = next;
    node->callback = callback;
    node->referenceCount.store(1, std::memory_order_relaxed);
    return node;
}

void RetainEventListenerNode(ObjectEventListener* node)
{
    node->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseEventListenerNode(ObjectEventListener* node)
{
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    node->~ObjectEventListener();
    if (g_EventListenerPool != nullptr)
        g_EventListenerPool->Deallocate(node);
}
