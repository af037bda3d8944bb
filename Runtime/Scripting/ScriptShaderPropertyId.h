#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The engine-wide property id of a script string: -1 for a null string, else the id of its
// UTF-8 text, registered on first use. Every material and shader property name that script
// code passes goes through here first.
std::int32_t ShaderPropertyIdFromScriptString(const ScriptingObject* name);
