#pragma once

#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingObject.h"

// The class of a script object: the managed runtime keeps it in the first word of every
// object's header. Null for a null object.
inline const ScriptingClass* ScriptingObjectGetClass(const ScriptingObject* object)
{
    return object != nullptr ? static_cast<const ScriptingClass*>(object->runtimeHeader[0])
                             : nullptr;
}
