#pragma once

#include "Platform/Quenix/Array.h"

#include <cstdint>
#include <vector>

// Byte arrays of the class library from and to plain vectors, for the tests.
inline Quenix::Array<std::uint8_t> Bytes(const std::vector<std::uint8_t>& values)
{
    auto bytes = Quenix::Array<std::uint8_t>::New(std::int32_t(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        bytes[std::int32_t(i)] = values[i];
    return bytes;
}

inline std::vector<std::uint8_t> Vector(const Quenix::Array<std::uint8_t>& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
