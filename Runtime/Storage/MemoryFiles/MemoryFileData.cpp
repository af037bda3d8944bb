#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

void* AllocateMemoryFileStore(std::size_t size, std::size_t align, MemLabelIdentifier label)
{
    return VELTA_MALLOC_ALIGNED(label, size, align);
}
