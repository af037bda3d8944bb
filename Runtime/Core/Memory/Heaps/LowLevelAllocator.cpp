#include "Runtime/Core/Memory/Heaps/LowLevelAllocator.h"

#include <malloc.h>

#include <cstdlib>

#if VELTA_USE_MIMALLOC
#include "Runtime/Core/Memory/Heaps/MimallocLowLevelAllocator.h"

void* LowLevelAllocator::Malloc(std::size_t size)
{
    return MimallocLowLevelAllocator::Malloc(size);
}

void* LowLevelAllocator::Realloc(void* pointer, std::size_t size)
{
    return MimallocLowLevelAllocator::Realloc(pointer, size);
}

void LowLevelAllocator::Free(void* pointer, std::size_t sizeHint)
{
    MimallocLowLevelAllocator::Free(pointer, sizeHint);
}

std::size_t LowLevelAllocator::UsableSize(void* pointer)
{
    return MimallocLowLevelAllocator::UsableSize(pointer);
}

bool LowLevelAllocatorIsMimalloc()
{
    return true;
}
#else
void* LowLevelAllocator::Malloc(std::size_t size)
{
    return std::malloc(size);
}

void* LowLevelAllocator::Realloc(void* pointer, std::size_t size)
{
    return std::realloc(pointer, size);
}

void LowLevelAllocator::Free(void* pointer, std::size_t)
{
    std::free(pointer);
}

std::size_t LowLevelAllocator::UsableSize(void* pointer)
{
    return malloc_usable_size(pointer);
}

bool LowLevelAllocatorIsMimalloc()
{
    return false;
}
#endif
