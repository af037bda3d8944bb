#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// How a table of well-known script classes looks one of its entries up in "VeltaEngine.dll".
enum class ScriptingEntryKind
{
    Required, // a missing entry is logged as an error
    Optional, // looked up silently
    // Required by the engine API, but its script class comes with an API family this build does
    // not have yet: looked up silently until that family marks it Required.
    Pending,
};

const ScriptingClass* LookUpEngineClass(const char* classNamespace, const char* name, ScriptingEntryKind kind);
// A method of that name with any parameter count, searching base classes.
const ScriptingMethod* LookUpEngineMethod(const char* classNamespace, const char* className, const char* method,
                                          ScriptingEntryKind kind);
