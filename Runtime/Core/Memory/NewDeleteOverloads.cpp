#include "Runtime/Core/Memory/NewDeleteOverloads.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>

namespace
{
constexpr std::size_t kNewDeleteAlignment = 16;
constexpr std::size_t kSmallestNewSize = 4;
} // namespace

void* OperatorNewOverload(std::size_t size)
{
    return LabelAllocate(std::max(size, kSmallestNewSize), kNewDeleteAlignment, kMemNewDelete,
                         kAllocateOptionNone, "Overloaded New", 0);
}

void* OperatorNewArrayOverload(std::size_t size)
{
    return LabelAllocate(std::max(size, kSmallestNewSize), kNewDeleteAlignment, kMemNewDelete,
                         kAllocateOptionNone, "Overloaded New[]", 0);
}

void* OperatorNewNoThrowOverload(std::size_t size) noexcept
{
    return LabelAllocate(size, kNewDeleteAlignment, kMemNewDelete, kAllocateOptionNone,
                         "Overloaded New", 0);
}

void* OperatorNewArrayNoThrowOverload(std::size_t size) noexcept
{
    return LabelAllocate(size, kNewDeleteAlignment, kMemNewDelete, kAllocateOptionNone,
                         "Overloaded New[]", 0);
}

void* OperatorNewAlignedOverload(std::size_t size, std::size_t align) noexcept
{
    return LabelAllocate(std::max(size, kSmallestNewSize), std::max(align, kNewDeleteAlignment),
                         kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void OperatorDeleteOverload(void* pointer) noexcept
{
    LabelFreeNoThrow(pointer, kMemNewDelete);
}

void OperatorDeleteArrayOverload(void* pointer) noexcept
{
    LabelFreeNoThrow(pointer, kMemNewDelete);
}
