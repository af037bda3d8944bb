#include "Runtime/Objects/ProduceInstance.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

void* AllocateInstanceMemory(std::size_t size, std::size_t align, MemLabelIdentifier label)
{
    return LabelAllocate(size, align, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                         __LINE__);
}
