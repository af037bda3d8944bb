#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The engine record that a script object keeps a pointer to in the named private field; null
// when the object is null, its class has no such instance field, or the field is empty.
void* ScriptNativeRecord(const ScriptingObject* object, const char* fieldName);
void SetScriptNativeRecord(ScriptingObject* object, const char* fieldName, void* record);
