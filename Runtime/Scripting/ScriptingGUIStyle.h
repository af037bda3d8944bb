#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct GUIStyle;

// The engine record a script GUIStyle keeps in its first field "m_Ptr"; null when the object is
// null or has no record.
GUIStyle* ScriptGUIStyleRecordOf(const ScriptingObject* style);

// Lets a style refresh what it derives from its record after a read replaced the record: calls
// the style's "InternalOnAfterDeserialize" (looked up on the immediate-mode GUI's style class,
// base classes included). Nothing happens for a null style, without the GUI module or without
// the method; an exception it raises is logged and goes no further.
void InvokeGUIStyleAfterDeserialize(ScriptingObject* style);
