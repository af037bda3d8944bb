#pragma once

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/TypeRecord.h"

#include <new>

// The factory of a concrete class: an instance of T in memory of the given label. T's
// constructor takes (label, creation mode); the delete path frees the memory with that label.
template <class T>
Object* ProduceInstanceOf(MemLabelIdentifier label, ObjectCreationMode mode)
{
    void* memory = LabelAllocate(sizeof(T), alignof(T), label,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, mode);
}
