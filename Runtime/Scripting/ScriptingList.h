#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstddef>
#include <cstdint>

// Script lists (System.Collections.Generic.List<T>) as native code reads and writes them in
// place: the item array at byte 16, the count at 24 and the version at 28.

// The count; 0 for null.
std::int32_t ScriptingListCount(const ScriptingObject* list);
// The item array; null for null or a list without one.
ScriptingObject* ScriptingListItems(const ScriptingObject* list);
// The address of the first element of the item array (null when there is none).
void* ScriptingListData(const ScriptingObject* list);

// Makes the list hold `count` value elements of `elementSize` bytes copied from `values`: an item
// array that is missing or shorter than `count` is replaced by a new one of exactly `count`
// elements of `elementClass`; elements beyond `count` of a longer array stay as they were. The
// count becomes `count` and the version steps by one. Nothing happens for a null list.
void ScriptingListAssignValues(ScriptingObject* list, const ScriptingClass* elementClass, const void* values,
                               std::int32_t count, std::size_t elementSize);

// Gives the list room for `count` value elements (the growth rule above), sets the count to
// `count`, steps the version and returns the first element's address for the caller to fill;
// null for a null list or when no array could be made.
void* ScriptingListResizeForWrite(ScriptingObject* list, const ScriptingClass* elementClass, std::int32_t count);
