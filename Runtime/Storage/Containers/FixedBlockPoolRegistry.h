#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

class FixedBlockPool;

// The pools that live until shutdown. A registered pool belongs to the registry: at shutdown
// it is destroyed and freed with the label PoolAlloc, so it must have been allocated with it.
class FixedBlockPoolRegistry
{
public:
    FixedBlockPoolRegistry();
    ~FixedBlockPoolRegistry();

    FixedBlockPoolRegistry(const FixedBlockPoolRegistry&) = delete;
    FixedBlockPoolRegistry& operator=(const FixedBlockPoolRegistry&) = delete;

    // Adds the pool to the process-wide registry (created by the start-up table, or on
    // first use when a pool registers before start-up).
    static void Register(FixedBlockPool* pool);
    // The process-wide registry, null before it exists and after shutdown.
    static FixedBlockPoolRegistry* Instance();

    void Add(FixedBlockPool* pool);
    // Destroys and frees every pool, leaving the registry empty.
    void DestroyAll();
    std::size_t Count() const { return m_Pools.size(); }

private:
    dynamic_array<FixedBlockPool*> m_Pools;
};
