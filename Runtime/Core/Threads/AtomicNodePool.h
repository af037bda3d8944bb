#pragma once

#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"
#include "Runtime/Core/Threads/AtomicStack.h"

struct AtomicNode;

// Free nodes of the lock-free containers, shared by every thread. Each thread keeps the nodes
// it gives back in a cache of its own and hands them on in batches of kBatchSize through one
// lock-free stack, so that recycling a node mostly costs no atomic operation and the shared
// stack sees one swap per batch. A free node's first payload word links its batch.
//
// Up to kBatchSize - 1 nodes per thread may wait in that thread's cache while another thread
// finds the pool empty: callers that find it empty make a new node.
class AtomicNodePool
{
public:
    static constexpr int kBatchSize = 32;

    AtomicNodePool() = default;
    ~AtomicNodePool() = default;
    AtomicNodePool(const AtomicNodePool&) = delete;
    AtomicNodePool& operator=(const AtomicNodePool&) = delete;

    void Release(AtomicNode* node);
    // A free node, or null when the calling thread's cache and the shared stack are empty.
    AtomicNode* Take();
    // Every node of the pool, linked through their next links; only while no other thread
    // uses the pool.
    AtomicNode* TakeAll();

private:
    struct alignas(64) ThreadCache
    {
        AtomicNode* first = nullptr;
        int count = 0;
    };

    void ReleaseShared(AtomicNode* node);

    AtomicStack m_Batches;
    ThreadCache m_Caches[kMaxThreadSlots];
};
