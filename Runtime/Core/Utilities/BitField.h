#pragma once

#include <cstdint>

// A 32-bit mask, one bit per layer or flag.
struct BitField
{
    std::uint32_t m_Bits = 0;

    constexpr BitField() = default;
    constexpr explicit BitField(std::uint32_t bits) : m_Bits(bits) {}

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
    bool operator!=(const BitField& other) const { return m_Bits != other.m_Bits; }
};
