#pragma once

#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"
#include "Runtime/Core/Threads/AtomicStack.h"

struct AtomicNode;

// Free nodes of the lock-free containers, shared by every thread. Each thread gathers the
// nodes it gives back in a batch of its own, a small array of node pointers, and hands full
// batches of kBatchSize on through one lock-free stack; a thread whose batch runs dry takes a
// whole batch from there. Recycling a node thus mostly costs no atomic operation, the shared
// stack sees a few swaps per batch, and neither taking a batch nor taking a node from it reads
// the free nodes themselves (their lines were mostly last written on other cores).
//
// Up to kBatchSize - 1 nodes per thread may wait in that thread's batch while another thread
// finds the pool empty: callers that find it empty make a new node.
class AtomicNodePool
{
public:
    static constexpr int kBatchSize = 32;

    AtomicNodePool() = default;
    // Frees the pool's batch records; the nodes still in the pool belong to the caller.
    ~AtomicNodePool();
    AtomicNodePool(const AtomicNodePool&) = delete;
    AtomicNodePool& operator=(const AtomicNodePool&) = delete;

    void Release(AtomicNode* node);
    // A free node, or null when the calling thread's batch and the shared stack are empty.
    AtomicNode* Take();
    // Every node of the pool, linked through their next links; only while no other thread
    // uses the pool.
    AtomicNode* TakeAll();

private:
    struct Batch;

    struct alignas(64) ThreadCache
    {
        Batch* batch = nullptr;
    };

    Batch* NewOrRecycledBatch();
    AtomicNode* TakeShared();

    // Full batches, and batch records emptied by the threads that took them. Records are
    // recycled, never freed while the pool lives, which with the stacks' counters keeps their
    // pops safe.
    AtomicStack m_FullBatches;
    AtomicStack m_EmptyBatches;
    // Nodes given back one by one, by threads without a slot or when no record could be had.
    AtomicStack m_SingleNodes;
    ThreadCache m_Caches[kMaxThreadSlots];
};
