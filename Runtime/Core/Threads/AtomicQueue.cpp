#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNode.h"

#include <new>

AtomicQueue* AtomicQueueCreate()
{
    AtomicQueue* queue =
        new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueue), alignof(AtomicQueue)))
            AtomicQueue();
    AtomicNode* dummy =
        new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), alignof(AtomicNode)))
            AtomicNode();
    queue->head.pointer = dummy;
    queue->tail.store(dummy, std::memory_order_relaxed);
    return queue;
}

void AtomicQueueDestroy(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    AtomicNode* dummy = static_cast<AtomicNode*>(queue->head.pointer);
    dummy->~AtomicNode();
    VELTA_FREE(kMemThread, dummy);
    queue->~AtomicQueue();
    VELTA_FREE(kMemThread, queue);
}

void AtomicQueueEnqueue(AtomicQueue* queue, AtomicNode* node)
{
    AtomicQueueEnqueueChain(queue, node, node);
}

void AtomicQueueEnqueueChain(AtomicQueue* queue, AtomicNode* first, AtomicNode* last)
{
    last->next.store(nullptr, std::memory_order_relaxed);
    AtomicNode* previous = queue->tail.exchange(last, std::memory_order_acq_rel);
    previous->next.store(first, std::memory_order_release);
}

AtomicNode* AtomicQueueDequeuePayload(AtomicQueue* queue, void* payload[3])
{
    // The head's line is about to be swapped: fetch it for writing at once rather than read
    // it shared and then wait for it a second time at the swap.
    __builtin_prefetch(&queue->head, 1);
    AtomicPointerPair expected = LoadPointerPair(queue->head);
    SwapBackoff backoff;
    for (;;)
    {
        AtomicNode* head = static_cast<AtomicNode*>(expected.pointer);
        AtomicNode* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        // Read the payload before the swap: once next is the head, another consumer may take
        // it as its dummy and hand it back to its producer.
        for (int i = 0; i < 3; ++i)
            payload[i] = std::atomic_ref<void*>(next->data[i]).load(std::memory_order_relaxed);
        const AtomicPointerPair desired{next, expected.counter + 1};
        if (CompareExchangePointerPair(queue->head, expected, desired))
        {
            // The node after the new head is the next dequeue's first read: start fetching it
            // now, while this payload is handed over.
            if (AtomicNode* following = next->next.load(std::memory_order_relaxed))
                __builtin_prefetch(following);
            return head;
        }
        backoff.Wait();
    }
}

AtomicNode* AtomicQueueDequeue(AtomicQueue* queue)
{
    void* payload[3];
    AtomicNode* node = AtomicQueueDequeuePayload(queue, payload);
    if (node == nullptr)
        return nullptr;
    for (int i = 0; i < 3; ++i)
        node->data[i] = payload[i];
    node->next.store(nullptr, std::memory_order_relaxed);
    return node;
}

bool AtomicQueueIsEmpty(AtomicQueue* queue)
{
    AtomicNode* head = static_cast<AtomicNode*>(
        std::atomic_ref<void*>(queue->head.pointer).load(std::memory_order_acquire));
    return head->next.load(std::memory_order_acquire) == nullptr;
}
