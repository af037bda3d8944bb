#include "Runtime/Physics3D/NovodexAllocator.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

void* NovodexAllocator::allocate(unsigned long size, const char*, const char*, int)
{
    return LabelAllocate(size, 16, kMemPhysics, kAllocateOptionNone, __FILE__, __LINE__);
}

void NovodexAllocator::deallocate(void* pointer)
{
    LabelFree(pointer, kMemPhysics);
}

NovodexAllocator& GetPhysicsAllocator()
{
    static NovodexAllocator allocator;
    return allocator;
}
