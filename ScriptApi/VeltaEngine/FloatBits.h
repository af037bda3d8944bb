#pragma once

#include <bit>
#include <cstdint>

namespace VeltaEngine
{
// What the value types' hashes and object equality build on, as the class library defines them.

// The float's 32-bit pattern read as a signed integer.
inline std::int32_t FloatBits(float value)
{
    return std::bit_cast<std::int32_t>(value);
}

// A left shift on 32 bits that drops the high bits (right shifts of signed values are
// arithmetic already).
inline std::int32_t ShiftLeft(std::int32_t value, int count)
{
    return std::int32_t(std::uint32_t(value) << count);
}

// The float equality of System.Single: equal values (so +0 equals -0), or both NaN.
inline bool SingleEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}
} // namespace VeltaEngine
