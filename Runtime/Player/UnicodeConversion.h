#pragma once

#include <cstdint>

// The player's lenient converters between UTF-8 and UTF-16.

// Converts `length` bytes into at most `length` 16-bit units (the caller's buffer holds that
// many). Code points above U+FFFF become the replacement unit U+FFFD (no surrogate pairs). A
// sequence cut off by the end of the input ends the conversion with the units so far. An
// illegal sequence (a stray or missing continuation byte, an overlong form, an encoded
// surrogate, a lead byte below 0xC2 or above 0xF4) gives false and a count of 0.
bool ConvertUtf8ToUtf16(const char* utf8, std::int32_t length, std::uint16_t* utf16,
                        std::int32_t& count);

// Converts `length` units into at most 4 x `length` bytes (the caller's buffer holds that
// many). Surrogate pairs combine into one code point; an unpaired surrogate is encoded as it
// stands. Always succeeds.
bool ConvertUtf16ToUtf8(const std::uint16_t* utf16, std::int32_t length, char* utf8,
                        std::int32_t& bytes);
