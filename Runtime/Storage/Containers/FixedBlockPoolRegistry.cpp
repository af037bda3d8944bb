#include "Runtime/Storage/Containers/FixedBlockPoolRegistry.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"

namespace
{
StaticObjectHolder<FixedBlockPoolRegistry>& RegistryHolder()
{
    static StaticObjectHolder<FixedBlockPoolRegistry> holder(
        kMemPoolAlloc, 16, "FixedBlockPool", "Registry", kStaticObjectCreateAtRuntimeInit);
    return holder;
}

// Registers the holder's start-up and shutdown pair while the static initializers run.
[[maybe_unused]] const bool s_HolderRegistered = (RegistryHolder(), true);
} // namespace

FixedBlockPoolRegistry::FixedBlockPoolRegistry() : m_Pools(kMemPoolAlloc) {}

FixedBlockPoolRegistry::~FixedBlockPoolRegistry()
{
    DestroyAll();
}

void FixedBlockPoolRegistry::Register(FixedBlockPool* pool)
{
    if (FixedBlockPoolRegistry* registry = RegistryHolder().EnsureCreated())
        registry->Add(pool);
}

FixedBlockPoolRegistry* FixedBlockPoolRegistry::Instance()
{
    return RegistryHolder().Get();
}

void FixedBlockPoolRegistry::Add(FixedBlockPool* pool)
{
    if (pool != nullptr)
        m_Pools.PushBack(pool);
}

void FixedBlockPoolRegistry::DestroyAll()
{
    for (FixedBlockPool* pool : m_Pools)
    {
        pool->~FixedBlockPool();
        LabelFree(pool, kMemPoolAlloc);
    }
    m_Pools.Clear();
}
