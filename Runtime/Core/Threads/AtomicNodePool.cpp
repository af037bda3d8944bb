#include "Runtime/Core/Threads/AtomicNodePool.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNode.h"

#include <new>

// A batch record: the link by which it sits in a stack, then the nodes it holds, nodes[first]
// to nodes[end - 1]. Only the thread that holds a record out of the stacks reads or writes its
// nodes and indices.
//
// Nodes come out in the order they went in: the nodes of a queue then keep the order of their
// addresses from one round to the next as far as they can, which the consumers' reads of
// them, one after another, profit from.
struct alignas(64) AtomicNodePool::Batch : AtomicNode
{
    int first = 0;
    int end = 0;
    AtomicNode* nodes[kBatchSize];

    bool IsEmpty() const { return first == end; }
    bool IsFull() const { return end - first == kBatchSize; }
    AtomicNode* TakeFirst() { return nodes[first++]; }

    void Append(AtomicNode* node)
    {
        if (end == kBatchSize)
        {
            // Taken from and given to by one thread: move the rest to the front.
            for (int i = first; i < end; ++i)
                nodes[i - first] = nodes[i];
            end -= first;
            first = 0;
        }
        nodes[end++] = node;
    }
};

namespace
{
void FreeBatchRecord(AtomicNode* record)
{
    record->~AtomicNode();
    VELTA_FREE(kMemThread, record);
}

void FreeBatchChain(AtomicNode* record)
{
    while (record != nullptr)
    {
        AtomicNode* next = record->Next();
        FreeBatchRecord(record);
        record = next;
    }
}

void PrependNode(AtomicNode*& chain, AtomicNode* node)
{
    node->SetNext(chain);
    chain = node;
}
} // namespace

AtomicNodePool::~AtomicNodePool()
{
    for (ThreadCache& cache : m_Caches)
    {
        if (cache.batch != nullptr)
            FreeBatchRecord(cache.batch);
        cache.batch = nullptr;
    }
    FreeBatchChain(AtomicStackPopAll(&m_FullBatches));
    FreeBatchChain(AtomicStackPopAll(&m_EmptyBatches));
}

AtomicNodePool::Batch* AtomicNodePool::NewOrRecycledBatch()
{
    if (AtomicNode* record = AtomicStackPop(&m_EmptyBatches))
        return static_cast<Batch*>(record);
    void* memory = VELTA_MALLOC_ALIGNED(kMemThread, sizeof(Batch), alignof(Batch));
    return memory != nullptr ? new (memory) Batch() : nullptr;
}

void AtomicNodePool::Release(AtomicNode* node)
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndex());
    if (slot >= unsigned(kMaxThreadSlots))
    {
        AtomicStackPush(&m_SingleNodes, node);
        return;
    }
    ThreadCache& cache = m_Caches[slot];
    Batch* batch = cache.batch;
    if (batch == nullptr && (batch = cache.batch = NewOrRecycledBatch()) == nullptr)
    {
        AtomicStackPush(&m_SingleNodes, node);
        return;
    }
    batch->Append(node);
    if (!batch->IsFull())
        return;
    AtomicStackPush(&m_FullBatches, batch);
    cache.batch = nullptr;
}

AtomicNode* AtomicNodePool::Take()
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndex());
    if (slot >= unsigned(kMaxThreadSlots))
        return TakeShared();
    ThreadCache& cache = m_Caches[slot];
    Batch* batch = cache.batch;
    if (batch != nullptr && !batch->IsEmpty()) [[likely]]
        return batch->TakeFirst();

    AtomicNode* full = AtomicStackPop(&m_FullBatches);
    if (full == nullptr)
        return AtomicStackPop(&m_SingleNodes);
    if (batch != nullptr)
        AtomicStackPush(&m_EmptyBatches, batch);
    batch = cache.batch = static_cast<Batch*>(full);
    return batch->TakeFirst();
}

// For threads without a slot: one node from a full batch, whose rest goes back as it is.
AtomicNode* AtomicNodePool::TakeShared()
{
    if (AtomicNode* node = AtomicStackPop(&m_SingleNodes))
        return node;
    auto* batch = static_cast<Batch*>(AtomicStackPop(&m_FullBatches));
    if (batch == nullptr)
        return nullptr;
    AtomicNode* node = batch->TakeFirst();
    AtomicStackPush(batch->IsEmpty() ? &m_EmptyBatches : &m_FullBatches, batch);
    return node;
}

AtomicNode* AtomicNodePool::TakeAll()
{
    AtomicNode* all = nullptr;
    auto takeBatch = [this, &all](Batch* batch)
    {
        while (!batch->IsEmpty())
            PrependNode(all, batch->TakeFirst());
        AtomicStackPush(&m_EmptyBatches, batch);
    };
    for (ThreadCache& cache : m_Caches)
    {
        if (cache.batch != nullptr)
            takeBatch(cache.batch);
        cache.batch = nullptr;
    }
    AtomicNode* record = AtomicStackPopAll(&m_FullBatches);
    while (record != nullptr)
    {
        AtomicNode* next = record->Next();
        takeBatch(static_cast<Batch*>(record));
        record = next;
    }
    AtomicNode* single = AtomicStackPopAll(&m_SingleNodes);
    while (single != nullptr)
    {
        AtomicNode* next = single->Next();
        PrependNode(all, single);
        single = next;
    }
    return all;
}
