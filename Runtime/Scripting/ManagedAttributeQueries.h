#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Questions about a script class's attributes, answered by the script-side AttributeHelperEngine:
// each is a static call with the class's System.Type object. An exception the script member
// throws is logged (instance id 0). Without the member (or for a null class) the answer is the
// empty one: null, or order 0. Main thread.

// The class of the type the script side returns (the type that forbids a second component of
// its kind on one game object), or null.
const ScriptingClass* QueryParentTypeDisallowingMultipleInclusion(const ScriptingClass* scriptClass);
// The array of types the class requires beside it on its game object, or null.
ScriptingObjectPtr QueryRequiredComponents(const ScriptingClass* scriptClass);
// The class's default script execution order; 0 when the call threw.
std::int32_t QueryDefaultExecutionOrder(const ScriptingClass* scriptClass);
