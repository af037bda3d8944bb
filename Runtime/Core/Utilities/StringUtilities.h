#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

// "Unknown" below 0, else bytes, KB, MB or GB with one or two decimals. Label TempAlloc.
basic_string FormatBytes(int64_t byteCount);

// Label String, reserved once for both lengths.
basic_string ConcatCStrings(const char* a, const char* b);
basic_string ConcatStringAndCString(const basic_string& a, const char* b);

// a, the separator only when a and b are both non-empty, then b; a's label.
basic_string JoinWithSeparator(const basic_string& a, const char* separator, const basic_string& b);

// The part from the first to the last character not in `characters`, with the text's label;
// the empty string with label String when nothing remains.
basic_string TrimChars(const basic_string& text, const char* characters);

// Appends the non-empty parts between separators to `parts`. A maximum above 0 gives at most
// that many parts, the last holding the rest of the text (separators included); 0 or below
// means no limit.
void SplitByChar(const basic_string& text, char separator, dynamic_array<basic_string>& parts,
                 int maximumParts = 0);

// One or more letters followed directly by "://".
bool HasUrlScheme(const char* text);
