#include "Runtime/Core/Containers/DynamicArray.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

void* DynamicArrayAllocate(size_t bytes, size_t alignment, MemLabelIdentifier label)
{
    return VELTA_MALLOC_ALIGNED(label, bytes, alignment);
}

void* DynamicArrayReallocate(void* block, size_t bytes, size_t alignment, MemLabelIdentifier label)
{
    return VELTA_REALLOC_ALIGNED(label, block, bytes, alignment);
}

void DynamicArrayFree(void* block, MemLabelIdentifier label)
{
    VELTA_FREE(label, block);
}

MemLabelIdentifier DynamicArrayDefaultLabel()
{
    return kMemDynamicArray;
}
