#pragma once

#include <cstddef>
#include <cstdlib>

// The system heap as the engine's heap allocators see it: malloc, realloc and a free that is
// told the block's size (a hint the system heap here does not need).
struct LowLevelAllocator
{
    static void* Malloc(std::size_t size) { return std::malloc(size); }
    static void* Realloc(void* pointer, std::size_t size) { return std::realloc(pointer, size); }
    static void Free(void* pointer, std::size_t /*sizeHint*/) { std::free(pointer); }
};
