#pragma once

#include "Platform/Quenix/ClassMacro.h"

#include <cstdint>

namespace VeltaEngine
{
// A run of integers: its start and its length.
struct IntSpan
{
    QUENIX_STRUCT(IntSpan);

public:
    std::int32_t start = 0;
    std::int32_t length = 0;

    // start + length, wrapping around on 32 bits.
    constexpr std::int32_t get_end() const
    {
        return std::int32_t(std::uint32_t(start) + std::uint32_t(length));
    }
};

static_assert(sizeof(IntSpan) == 8, "IntSpan is two 32-bit integers");
} // namespace VeltaEngine
