#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The engine's script classes and methods that native code looks up by name in
// "VeltaEngine.dll" (CoreScriptingClassEntries.def lists them in table order), built on first
// request and rebuilt at each activation of the scripting manager. A missing entry stays null;
// a missing required one is logged when the table is built.
struct CoreScriptingClasses
{
#define CORE_CLASS(field, classNamespace, name, kind) const ScriptingClass* field = nullptr;
#define CORE_METHOD(field, classNamespace, className, method, kind) const ScriptingMethod* field = nullptr;
#include "Runtime/Scripting/CoreScriptingClassEntries.def"
#undef CORE_CLASS
#undef CORE_METHOD
};

// The table, built on first request (and its rebuild registered with the manager's reload
// callbacks).
CoreScriptingClasses& GetCoreScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetCoreScriptingClasses();
