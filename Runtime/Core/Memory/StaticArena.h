#pragma once

#include <cstddef>

// A bump arena over storage that the caller owns (static storage for the process's registry),
// in which the registry and its allocators are constructed so that they need no heap. Nothing
// is ever given back, except by rewinding to an earlier mark. Running past the end stops the
// process at once: the allocators cannot exist without their storage.
class StaticArena
{
public:
    StaticArena(void* storage, std::size_t capacity);

    StaticArena(const StaticArena&) = delete;
    StaticArena& operator=(const StaticArena&) = delete;

    // `size` bytes aligned to `align` (a power of two).
    void* Allocate(std::size_t size, std::size_t align);

    std::size_t Mark() const { return m_Used; }
    // Forgets everything allocated after the mark; the caller has destroyed those objects.
    void Rewind(std::size_t mark);

    std::size_t Capacity() const { return m_Capacity; }
    std::size_t Used() const { return m_Used; }

private:
    unsigned char* m_Storage;
    std::size_t m_Capacity;
    std::size_t m_Used;
};
