#pragma once

#include "Platform/Quenix/String.h"

#include <string>
#include <string_view>

namespace Quenix
{
// The string's text as UTF-8; empty for null. Unpaired surrogates become U+FFFD.
std::string ToUtf8(const String& value);
std::string ToUtf8(const char16_t* characters, std::int32_t length);
String StringFromUtf8(std::string_view text);
// The same encoding into the caller's buffer, which holds 3 bytes per unit (a surrogate pair
// gives 4 bytes for its 2 units, any other unit at most 3). Returns the byte count.
std::size_t EncodeUtf8(const char16_t* characters, std::int32_t length, char* out);
} // namespace Quenix
