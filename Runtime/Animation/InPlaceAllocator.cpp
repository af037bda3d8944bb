#include "Runtime/Animation/InPlaceAllocator.h"

namespace kinetra::memory
{
void* InPlaceAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    const std::uintptr_t current = reinterpret_cast<std::uintptr_t>(m_Current);
    const std::uintptr_t result =
        (current + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(m_Buffer) + m_Size;
    if (result > end || size > end - result)
        return nullptr;
    m_Current = reinterpret_cast<std::uint8_t*>(result + size);
    return reinterpret_cast<void*>(result);
}
} // namespace kinetra::memory
