// The process's global allocation operators. Defined in the core library so that every
// program that links it routes plain new and delete through the allocator registry; they work
// before the allocators exist and after they are destroyed, through the fallback heap.

#include "Runtime/Core/Memory/NewDeleteOverloads.h"

#include <new>

// Referenced by the registry so that linking the registry always links these operators, even
// where a runtime library linked earlier (a sanitizer's, for one) defines them as well.
void LinkGlobalNewDeleteOperators() {}

namespace
{
// Throwing operator new must never return null.
void* OrThrow(void* pointer)
{
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}
} // namespace

void* operator new(std::size_t size)
{
    return OrThrow(OperatorNewOverload(size));
}

void* operator new[](std::size_t size)
{
    return OrThrow(OperatorNewArrayOverload(size));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNewNoThrowOverload(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNewArrayNoThrowOverload(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    return OrThrow(OperatorNewAlignedOverload(size, static_cast<std::size_t>(align)));
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    return OrThrow(OperatorNewAlignedOverload(size, static_cast<std::size_t>(align)));
}

void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewAlignedOverload(size, static_cast<std::size_t>(align));
}

void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewAlignedOverload(size, static_cast<std::size_t>(align));
}

void operator delete(void* pointer) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    OperatorDeleteOverload(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    OperatorDeleteArrayOverload(pointer);
}
