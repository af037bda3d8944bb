#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// Script arrays: one-dimensional, elements from byte 32 of the array object.

// A new array of zeroed (null) elements of the element class; null for a null class or a
// negative count.
ScriptingObjectPtr ScriptingArrayNew(const ScriptingClass* elementClass, std::int32_t count);
// 0 for null or a non-array.
std::int32_t ScriptingArrayLength(const ScriptingObject* array);
// The address of element `index` (no bounds check: callers stay within the length); null for
// null or a non-array.
void* ScriptingArrayElementAddress(ScriptingObject* array, std::int32_t index);
// Stores a reference element (the array holds it counted); ignored outside the array or for an
// array of values.
void ScriptingArraySetReference(ScriptingObject* array, std::int32_t index, ScriptingObject* element);
ScriptingObject* ScriptingArrayGetReference(ScriptingObject* array, std::int32_t index);
