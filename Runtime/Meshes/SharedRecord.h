#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>

// Records shared between threads by reference count (ThreadSharedObject) that are changed by
// copying on write: made in memory of their own label (aligned to at least 16 bytes), copied
// when someone else holds them.

template <class T>
T* CreateSharedRecord(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(T), alignof(T) > 16 ? alignof(T) : 16);
    return new (memory) T(label);
}

// The record itself when nobody else holds it; otherwise a fresh one of the same label that
// copy(fresh, record) fills, and the reference to the old one is released.
template <class T, class Copy>
T* UnshareSharedRecord(T* record, Copy copy)
{
    if (record->RefCount() == 1)
        return record;
    T* fresh = CreateSharedRecord<T>(record->GetMemoryLabel());
    copy(*fresh, *record);
    record->Release();
    return fresh;
}
