#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Objects/TypeRecord.h"

#include <cstddef>
#include <new>

// Memory for one instance in the given label, or null when it cannot be had (no report).
void* AllocateInstanceMemory(std::size_t size, std::size_t align, MemLabelIdentifier label);

// The factory of a concrete class: an instance of T in memory of the given label. T's
// constructor takes (label, creation mode); the delete path frees the memory with that label.
template <class T>
Object* ProduceInstanceOf(MemLabelIdentifier label, ObjectCreationMode mode)
{
    void* memory = AllocateInstanceMemory(sizeof(T), alignof(T), label);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, mode);
}
