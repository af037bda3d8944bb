#pragma once

#include "Runtime/Core/Threads/AtomicPointerPair.h"

#include <atomic>

struct AtomicNode;

// A lock-free first-in-first-out list of nodes. The head always points at a dummy node whose
// payload has been consumed; the queue is empty when the dummy has no next node.
//
// Dequeue hands back the old dummy with the payload of the node that followed it, so the node
// a consumer receives is generally not the one that was enqueued: callers identify work by
// the payload, never by the node's address.
struct AtomicQueue
{
    AtomicPointerPair head{nullptr, 0};
    alignas(64) std::atomic<AtomicNode*> tail{nullptr};
};

// A new queue with a fresh dummy node as head and tail.
AtomicQueue* AtomicQueueCreate();
// Frees the current dummy node and the queue object; nodes still queued belong to the caller.
void AtomicQueueDestroy(AtomicQueue* queue);

void AtomicQueueEnqueue(AtomicQueue* queue, AtomicNode* node);
// Enqueues the already linked chain first ... last at once.
void AtomicQueueEnqueueChain(AtomicQueue* queue, AtomicNode* first, AtomicNode* last);
// A node carrying the oldest payload, owned by the caller from now on; null when empty. A
// producer that has taken the tail but not yet linked its node makes the queue look empty for
// that instant.
AtomicNode* AtomicQueueDequeue(AtomicQueue* queue);
// Dequeues the oldest payload into `payload` and returns a free node owned by the caller (its
// payload and link are stale), or null when empty. Leaves the node unwritten, so that a
// consumer that recycles it does not take its line away from the producers that write it next.
AtomicNode* AtomicQueueDequeuePayload(AtomicQueue* queue, void* payload[3]);
bool AtomicQueueIsEmpty(AtomicQueue* queue);
