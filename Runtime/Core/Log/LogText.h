#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

// Allocates from the system heap directly. The log must not allocate through the engine
// allocators: their out-of-memory report logs, which would come back into the log.
template <class T>
struct SystemHeapAllocator
{
    using value_type = T;

    SystemHeapAllocator() = default;
    template <class U>
    SystemHeapAllocator(const SystemHeapAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        if (void* memory = std::malloc(count * sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) { std::free(memory); }

    template <class U>
    bool operator==(const SystemHeapAllocator<U>&) const
    {
        return true;
    }
};

// The text type of the log's own working copies (stack traces, console and listener texts).
using LogText = std::basic_string<char, std::char_traits<char>, SystemHeapAllocator<char>>;
