#pragma once

#include <cstdint>
#include <string>

namespace Quenix
{
// Numbers as the class library's ToString writes them in the invariant culture: standard
// formats D, X, F, N, P, E, G (and none), and custom patterns of '0', '#', '.', ',' and '%' with
// literal text. Fractions round half away from zero on the type's significant digits (7 for
// Single, 15 for Double).
// `byteWidth` is the integer type's size: a negative value's hexadecimal form is its two's
// complement in that many bytes.
std::u16string FormatInteger(std::int64_t value, const char16_t* format, std::int32_t formatLength,
                             std::int32_t byteWidth = 8);
std::u16string FormatUnsigned(std::uint64_t value, const char16_t* format, std::int32_t formatLength);
std::u16string FormatFloating(double value, bool isSingle, const char16_t* format, std::int32_t formatLength);
} // namespace Quenix
