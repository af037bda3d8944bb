#include "Runtime/Storage/Containers/FixedBlockPoolRegistry.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
FixedBlockPool* NewPoolWithBlocks()
{
    void* memory = VELTA_MALLOC(kMemPoolAlloc, sizeof(FixedBlockPool));
    auto* pool = new (memory) FixedBlockPool(kMemPoolAlloc, 16, 4096, 16);
    pool->Allocate();
    return pool;
}

// Leak checking in the sanitizer build verifies that the pools and their chunks are freed.
TEST(FixedBlockPoolRegistry, DestroysAndFreesItsPools)
{
    FixedBlockPoolRegistry registry;
    registry.Add(NewPoolWithBlocks());
    registry.Add(NewPoolWithBlocks());
    registry.Add(nullptr);
    EXPECT_EQ(registry.Count(), 2u);
    registry.DestroyAll();
    EXPECT_EQ(registry.Count(), 0u);
    registry.Add(NewPoolWithBlocks()); // freed by the destructor
}

TEST(FixedBlockPoolRegistry, ProcessRegistryExistsOnceAPoolRegisters)
{
    FixedBlockPoolRegistry::Register(NewPoolWithBlocks());
    FixedBlockPoolRegistry* registry = FixedBlockPoolRegistry::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_GE(registry->Count(), 1u);
    registry->DestroyAll();
}
} // namespace
