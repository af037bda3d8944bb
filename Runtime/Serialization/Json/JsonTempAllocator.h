#pragma once

#include <cstddef>

// The allocator of the JSON documents and their parse stacks: every block comes from the
// engine allocator under the label TempAlloc. It keeps no state, so any two instances may free
// each other's blocks.
class JsonTempAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size);
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize);
    static void Free(void* pointer);
};
