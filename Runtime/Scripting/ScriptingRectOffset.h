#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct RectOffset;

// The engine record that a script RectOffset keeps in its private field "m_NativeOffsets";
// null when the object is null or has no record.
RectOffset* ScriptRectOffsetRecord(const ScriptingObject* object);
void SetScriptRectOffsetRecord(ScriptingObject* object, RectOffset* record);
