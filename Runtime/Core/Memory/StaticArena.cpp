#include "Runtime/Core/Memory/StaticArena.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

StaticArena::StaticArena(void* storage, std::size_t capacity)
    : m_Storage(static_cast<unsigned char*>(storage)), m_Capacity(capacity), m_Used(0)
{
}

void* StaticArena::Allocate(std::size_t size, std::size_t align)
{
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m_Storage);
    const std::uintptr_t start = (base + m_Used + align - 1) & ~(std::uintptr_t(align) - 1);
    const std::size_t offset = start - base;
    if (offset > m_Capacity || size > m_Capacity - offset)
    {
        // No heap and no log can be trusted while the allocators are being built.
        std::fputs("Static allocator arena exhausted\n", stderr);
        std::abort();
    }
    m_Used = offset + size;
    return m_Storage + offset;
}

void StaticArena::Rewind(std::size_t mark)
{
    if (mark < m_Used)
        m_Used = mark;
}
