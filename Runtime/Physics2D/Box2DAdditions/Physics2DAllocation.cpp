#include "Runtime/Physics2D/Box2DAdditions/Physics2DAllocation.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <box2d/b2_settings.h>

#include <atomic>

namespace
{
std::atomic<std::size_t> s_LiveBlocks{0};
std::atomic<std::size_t> s_TotalBlocks{0};
} // namespace

Physics2DAllocationCounts GetPhysics2DAllocationCounts()
{
    return {s_LiveBlocks.load(), s_TotalBlocks.load()};
}

// The library calls these two through its symbol table, so the definitions here take the
// place of its own malloc and free.
void* b2Alloc_Default(int32 size)
{
    if (size <= 0)
        size = 1;
    void* block = LabelAllocate(static_cast<std::size_t>(size), 16, kMemPhysics2D,
                                kAllocateOptionNone, __FILE__, __LINE__);
    if (block)
    {
        ++s_LiveBlocks;
        ++s_TotalBlocks;
    }
    return block;
}

void b2Free_Default(void* memory)
{
    if (!memory)
        return;
    --s_LiveBlocks;
    LabelFree(memory, kMemPhysics2D);
}
