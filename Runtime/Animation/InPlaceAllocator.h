#pragma once

#include "Runtime/Animation/KinetraAllocator.h"

#include <cstddef>
#include <cstdint>

namespace kinetra::memory
{
// Bump allocation inside a buffer that belongs to the caller. A request that does not fit
// answers null and consumes nothing, so the caller can retry with a larger buffer.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, std::size_t size)
        : m_Current(static_cast<std::uint8_t*>(buffer)), m_Buffer(static_cast<std::uint8_t*>(buffer)),
          m_Size(size)
    {
    }

    void* Allocate(std::size_t size, std::size_t alignment) override;
    void Deallocate(void*) override {}

    std::size_t GetUsedSize() const { return static_cast<std::size_t>(m_Current - m_Buffer); }

private:
    std::uint8_t* m_Current;
    std::uint8_t* m_Buffer;
    std::size_t m_Size;
};
} // namespace kinetra::memory
