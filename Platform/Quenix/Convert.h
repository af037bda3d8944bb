#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
// System.Convert, as far as Base64 goes.
class Convert
{
public:
    // A null array raises ArgumentNullException.
    static Quenix::String ToBase64String(const Quenix::Array<std::uint8_t>& bytes);
    // White space is skipped; a length that is not a multiple of 4 after it, a character outside
    // the Base64 alphabet, or padding anywhere but at the end raises FormatException.
    static Quenix::Array<std::uint8_t> FromBase64String(const Quenix::String& text);
};

// System.BitConverter over the machine's byte order (little-endian).
class BitConverter
{
public:
    static constexpr bool IsLittleEndian = true;

    static Quenix::Array<std::uint8_t> GetBytes(std::int32_t value);
    static Quenix::Array<std::uint8_t> GetBytes(std::int64_t value);
    static Quenix::Array<std::uint8_t> GetBytes(float value);
    static Quenix::Array<std::uint8_t> GetBytes(double value);
    // A null array raises ArgumentNullException; a start outside it, or too few bytes after it,
    // ArgumentOutOfRangeException or ArgumentException.
    static std::int32_t ToInt32(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex);
    static std::int64_t ToInt64(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex);
    static float ToSingle(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex);
    static double ToDouble(const Quenix::Array<std::uint8_t>& bytes, std::int32_t startIndex);
};
} // namespace System
