#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// Script strings (UTF-16 objects) and their conversion to and from the engine's UTF-8 text.

// A new string from zero-terminated UTF-8 text; null text gives null.
ScriptingObjectPtr ScriptingStringNew(const char* utf8);
// A new string from that many bytes of UTF-8 text.
ScriptingObjectPtr ScriptingStringNewLength(const char* utf8, std::int32_t byteCount);
// Length in UTF-16 units, 0 for null or a non-string.
std::int32_t ScriptingStringLength(const ScriptingObject* string);
// The UTF-16 units, null for null or a non-string.
const char16_t* ScriptingStringChars(const ScriptingObject* string);
// Both at once: the units, with their count in "length" (null and 0 as above).
const char16_t* ScriptingStringUnits(const ScriptingObject* string, std::int32_t& length);
// The string as UTF-8 engine text; null gives empty text. Short strings are converted in a
// stack buffer, so that only the resulting engine string allocates.
basic_string ScriptingStringTobasic_string(const ScriptingObject* string);
