#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstddef>

// The node allocator of the tag manager's name and id maps: the nodes live as long as the
// project's vocabulary does, so they are allocated with the label Permanent.
template <class T>
struct TagManagerMapAllocator
{
    using value_type = T;

    TagManagerMapAllocator() = default;
    template <class U>
    TagManagerMapAllocator(const TagManagerMapAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(LabelAllocate(count * sizeof(T), alignof(T), kMemPermanent,
                                             kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, std::size_t) noexcept { LabelFreeNoThrow(pointer, kMemPermanent); }

    template <class U>
    bool operator==(const TagManagerMapAllocator<U>&) const noexcept
    {
        return true;
    }
};
