#pragma once

#include "Platform/Quenix/String.h"

#include <array>
#include <compare>
#include <cstdint>

namespace System
{
// System.Guid: 16 bytes, shown in the platform's "D" form (8-4-4-4-12 lower-case hex digits),
// whose first three groups are the little-endian 32- and 16-bit fields of the bytes.
struct Guid
{
    std::array<std::uint8_t, 16> bytes{};

    static Guid get_Empty() { return Guid(); }
    // A random (version 4) identifier from the cryptographic random source.
    static Guid NewGuid();
    // The "D" form, with or without braces, any case; other text raises FormatException and a
    // null string ArgumentNullException.
    static Guid Parse(const Quenix::String& text);
    static bool TryParse(const Quenix::String& text, Guid& result);

    Quenix::String ToString() const;

    friend bool operator==(const Guid& a, const Guid& b) { return a.bytes == b.bytes; }
    friend auto operator<=>(const Guid& a, const Guid& b) { return a.bytes <=> b.bytes; }
};
} // namespace System
