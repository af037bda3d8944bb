#pragma once

#include <cstddef>

// The system heap as the engine's heap allocators see it: malloc, realloc and a free that is
// told the block's size (a hint the heaps here do not need). Builds without the sanitizers take
// it from mimalloc, which, linked into the process, also serves the process's own malloc; the
// sanitizers bring a malloc of their own, so their builds keep the C library's.
struct LowLevelAllocator
{
    // Every block is aligned to at least this much.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    // The default heap allocator keeps a cache per thread in front of it.
    static constexpr bool kThreadCache = true;

    static void* Malloc(std::size_t size);
    static void* Realloc(void* pointer, std::size_t size);
    static void Free(void* pointer, std::size_t sizeHint);
    // The bytes a block of this heap can hold, at least the size it was asked for.
    static std::size_t UsableSize(void* pointer);
};

// Whether the system heap is mimalloc.
bool LowLevelAllocatorIsMimalloc();
