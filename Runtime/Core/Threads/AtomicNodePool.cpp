#include "Runtime/Core/Threads/AtomicNodePool.h"

#include "Runtime/Core/Threads/AtomicNode.h"

#include <atomic>

namespace
{
AtomicNode* BatchLinkOf(AtomicNode* node)
{
    return static_cast<AtomicNode*>(
        std::atomic_ref<void*>(node->data[0]).load(std::memory_order_relaxed));
}

// Written atomically: a consumer of a queue may still read a recycled node's payload in a
// swap that is about to fail.
void SetBatchLink(AtomicNode* node, AtomicNode* link)
{
    std::atomic_ref<void*>(node->data[0]).store(link, std::memory_order_relaxed);
}

// A batch's first node also carries the batch's length.
int BatchLengthOf(AtomicNode* first)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(
        std::atomic_ref<void*>(first->data[1]).load(std::memory_order_relaxed)));
}

void PushBatch(AtomicStack* batches, AtomicNode* first, int length)
{
    std::atomic_ref<void*>(first->data[1])
        .store(reinterpret_cast<void*>(static_cast<std::intptr_t>(length)),
               std::memory_order_relaxed);
    AtomicStackPush(batches, first);
}
} // namespace

void AtomicNodePool::Release(AtomicNode* node)
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndex());
    if (slot >= unsigned(kMaxThreadSlots))
    {
        ReleaseShared(node);
        return;
    }
    ThreadCache& cache = m_Caches[slot];
    SetBatchLink(node, cache.first);
    cache.first = node;
    if (++cache.count < kBatchSize)
        return;
    PushBatch(&m_Batches, cache.first, cache.count);
    cache.first = nullptr;
    cache.count = 0;
}

void AtomicNodePool::ReleaseShared(AtomicNode* node)
{
    SetBatchLink(node, nullptr);
    PushBatch(&m_Batches, node, 1);
}

AtomicNode* AtomicNodePool::Take()
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndex());
    if (slot >= unsigned(kMaxThreadSlots))
    {
        AtomicNode* batch = AtomicStackPop(&m_Batches);
        if (batch == nullptr)
            return nullptr;
        // The rest of the batch goes back as a batch of its own.
        if (AtomicNode* rest = BatchLinkOf(batch))
            PushBatch(&m_Batches, rest, BatchLengthOf(batch) - 1);
        return batch;
    }
    ThreadCache& cache = m_Caches[slot];
    if (cache.first == nullptr)
    {
        cache.first = AtomicStackPop(&m_Batches);
        if (cache.first == nullptr)
            return nullptr;
        cache.count = BatchLengthOf(cache.first);
    }
    AtomicNode* node = cache.first;
    cache.first = BatchLinkOf(node);
    --cache.count;
    return node;
}

AtomicNode* AtomicNodePool::TakeAll()
{
    AtomicNode* all = nullptr;
    auto takeChain = [&all](AtomicNode* node)
    {
        while (node != nullptr)
        {
            AtomicNode* link = BatchLinkOf(node);
            node->SetNext(all);
            all = node;
            node = link;
        }
    };
    for (ThreadCache& cache : m_Caches)
    {
        takeChain(cache.first);
        cache = ThreadCache{};
    }
    AtomicNode* batch = AtomicStackPopAll(&m_Batches);
    while (batch != nullptr)
    {
        AtomicNode* nextBatch = batch->Next();
        takeChain(batch);
        batch = nextBatch;
    }
    return all;
}
