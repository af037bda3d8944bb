#pragma once

#include <mimalloc.h>

#include <cstddef>

// mimalloc as the system heap of the engine's default heaps, called inline on their hot paths.
struct MimallocLowLevelAllocator
{
    static constexpr std::size_t kAlignment = 16;
    // The default heap allocator keeps a cache per thread in front of it.
    static constexpr bool kThreadCache = true;

    static void* Malloc(std::size_t size) { return mi_malloc(size); }
    static void* Realloc(void* pointer, std::size_t size) { return mi_realloc(pointer, size); }
    static void Free(void* pointer, std::size_t /*sizeHint*/) { mi_free(pointer); }
    static std::size_t UsableSize(void* pointer) { return mi_usable_size(pointer); }
};
