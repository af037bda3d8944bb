#include "Runtime/Director/PlayableConnections.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <new>

ConnectionPool::ConnectionPool(float refillFactor) : m_RefillFactor(refillFactor)
{
    for (SizeClass& sizeClass : m_Classes)
        sizeClass.free = AtomicStackCreate();
}

ConnectionPool::~ConnectionPool()
{
    for (SizeClass& sizeClass : m_Classes)
    {
        for (AtomicNode* list : {AtomicStackPopAll(sizeClass.free), sizeClass.mainFree.TakeAll()})
            ForEachLinkedNode(list, [](AtomicNode* node) {
                PlayableConnections* record = reinterpret_cast<PlayableConnections*>(node);
                record->~PlayableConnections();
                VELTA_FREE(kMemDirector, record);
            });
        AtomicStackDestroy(sizeClass.free);
    }
}

PlayableConnections* ConnectionPool::NewRecord(int sizeClass)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableConnections), 16);
    PlayableConnections* record = new (memory) PlayableConnections();
    record->sizeClass = sizeClass;
    const std::size_t capacity = std::size_t{4} << sizeClass;
    record->inputs.reserve(capacity);
    record->outputs.reserve(capacity);
    return record;
}

PlayableConnections* ConnectionPool::Acquire(int sizeClass)
{
    SizeClass& pool = m_Classes[sizeClass];
    const bool onMainThread = IsMainThread();
    AtomicNode* node = onMainThread ? pool.mainFree.Pop() : nullptr;
    if (node == nullptr)
        node = AtomicStackPop(pool.free);
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(node);
    if (record == nullptr)
    {
        record = NewRecord(sizeClass);
        pool.created.fetch_add(1);
        std::int32_t expected = 0;
        m_RanDry.compare_exchange_strong(expected, 1);
    }
    if (onMainThread)
        ++pool.mainInUse;
    else
        pool.inUse.fetch_add(1, std::memory_order_relaxed);
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void ConnectionPool::Release(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    SizeClass& pool = m_Classes[record->sizeClass];
    if (IsMainThread())
    {
        --pool.mainInUse;
        pool.mainFree.Push(&record->link);
    }
    else
    {
        pool.inUse.fetch_sub(1, std::memory_order_relaxed);
        AtomicStackPush(pool.free, &record->link);
    }
}

PlayableConnections* ConnectionPool::Grow(PlayableConnections* record)
{
    if (record->sizeClass + 1 >= kConnectionSizeClassCount)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Acquire(record->sizeClass + 1);
    grown->inputs = record->inputs;
    grown->outputs = record->outputs;
    Release(record);
    return grown;
}

void ConnectionPool::Refill()
{
    if (m_RanDry.load() == 0)
        return;
    for (int c = 0; c < kConnectionSizeClassCount; ++c)
    {
        SizeClass& pool = m_Classes[c];
        if (!AtomicStackIsEmpty(pool.free) || !pool.mainFree.IsEmpty())
            continue;
        const int count = static_cast<int>(static_cast<float>(pool.created.load()) * m_RefillFactor);
        for (int i = 0; i < count; ++i)
        {
            AtomicStackPush(pool.free, &NewRecord(c)->link);
            pool.created.fetch_add(1);
        }
    }
    m_RanDry.store(0);
}
