#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Quenix
{
namespace detail
{
// Zeroed memory for an object of `size` bytes with its prefix in front (count 1: the
// construction hold that New hands to its result), registered as live. Null when out of memory.
void* AllocateObjectMemory(std::size_t size);
// Frees memory whose construction failed.
void FreeObjectMemory(void* memory);
// The class the next Object constructor on this thread takes.
void SetConstructingClass(const ClassInfo* objectClass);
} // namespace detail

// Creates an object of T with the given constructor arguments and returns the only reference.
template <class T, class... Arguments>
Ref<T> New(Arguments&&... arguments)
{
    const ClassInfo& objectClass = ClassOf<T>();
    void* memory = detail::AllocateObjectMemory(sizeof(T));
    if (memory == nullptr)
        throw std::bad_alloc();
    detail::SetConstructingClass(&objectClass);
    try
    {
        T* object = new (memory) T(std::forward<Arguments>(arguments)...);
        return Ref<T>::Adopt(object);
    }
    catch (...)
    {
        detail::SetConstructingClass(nullptr);
        detail::FreeObjectMemory(memory);
        throw;
    }
}

// Heap statistics for tests and the memory overview.
std::size_t LiveObjectCount();
} // namespace Quenix
