#include "Runtime/Serialization/Json/JsonTempAllocator.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

namespace
{
constexpr std::size_t kJsonAlignment = 16;
}

void* JsonTempAllocator::Malloc(std::size_t size)
{
    if (size == 0)
        return nullptr;
    return LabelAllocate(size, kJsonAlignment, kMemTempAlloc, kAllocateOptionNone, __FILE__,
                         __LINE__);
}

void* JsonTempAllocator::Realloc(void* original, std::size_t /*originalSize*/, std::size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    if (original == nullptr)
        return Malloc(newSize);
    return LabelReallocate(original, newSize, kJsonAlignment, kMemTempAlloc, kAllocateOptionNone,
                           __FILE__, __LINE__);
}

void JsonTempAllocator::Free(void* pointer)
{
    LabelFree(pointer, kMemTempAlloc);
}
