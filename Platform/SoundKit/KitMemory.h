#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Velta::SoundKit
{
// The kit's allocations go through the host's memory callbacks when MemoryInitialize installed
// them for the allocation's type, otherwise through the C heap. Blocks are 16-byte aligned.
void* KitAllocate(size_t size, MemoryType type, const char* source);
void KitFree(void* pointer, MemoryType type, const char* source);

template <typename T, MemoryType Type>
struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <typename U>
    KitAllocator(const KitAllocator<U, Type>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        void* block = KitAllocate(count * sizeof(T), Type, "vector");
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t) noexcept { KitFree(pointer, Type, "vector"); }
    template <typename U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    bool operator==(const KitAllocator&) const { return true; }
    bool operator!=(const KitAllocator&) const { return false; }
};

template <typename T>
using SampleVector = std::vector<T, KitAllocator<T, kMemorySampleData>>;
template <typename T>
using StreamVector = std::vector<T, KitAllocator<T, kMemoryStreamDecode>>;
template <typename T>
using DSPVector = std::vector<T, KitAllocator<T, kMemoryDSPBuffer>>;

// Base of the kit's objects: they are allocated as normal kit memory.
struct KitObject
{
    static void* operator new(size_t size)
    {
        void* block = KitAllocate(size, kMemoryNormal, "object");
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    static void operator delete(void* pointer) { KitFree(pointer, kMemoryNormal, "object"); }
};
} // namespace Velta::SoundKit
