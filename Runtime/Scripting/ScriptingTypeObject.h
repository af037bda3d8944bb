#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The script-side type object (System.Type) of a class; null for null.
ScriptingObjectPtr ScriptingTypeObjectOf(const ScriptingClass* scriptClass);
