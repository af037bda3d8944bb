#pragma once

#include "Platform/Quenix/Invoke.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The call of the update passes: a method without parameters whose result is not wanted, with
// the checks, script frame and exception handling of ScriptingInvokeMethod. Returns the script
// exception the call raised, null when it returned normally. Inline, so that the pass reaches
// the runtime in one call.
inline ScriptingObjectPtr ScriptingInvokeWithoutArguments(const ScriptingMethod& method, ScriptingObject* target)
{
    return Quenix::InvokeWithoutArguments(method, target);
}
