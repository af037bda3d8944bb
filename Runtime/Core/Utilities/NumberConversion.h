#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Numbers to text, each through snprintf into a string with the label String.
basic_string IntToString(int32_t value);     // "%i"
basic_string UIntToString(uint32_t value);   // "%u"
basic_string Int64ToString(int64_t value);   // "%lli"
basic_string UInt64ToString(uint64_t value); // "%llu"
basic_string DoubleToString(double value);   // "%f", six decimals

// Leading white space, an optional sign and decimal digits; 0 when there are none.
long ParseLong(const char* text);
// strtoull in base 10.
uint64_t ParseUInt64(const char* text);

// An optional sign, decimal digits and an optional dot with more digits; no exponent, no
// white space, no infinity or NaN. `consumed` (may be null) receives the number of characters
// read, the dot included when one was read.
float StringToFloat(const char* text, int* consumed = nullptr);
