#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The instance id of the script asset that the script manager registered for a class (the
// object that field-layout messages point at); 0 when none is known. The script assets install
// the lookup; until then every message carries no object.
using ScriptInstanceIdForClassFunction = std::int32_t (*)(const ScriptingClass* scriptClass);
void SetScriptInstanceIdForClassFunction(ScriptInstanceIdForClassFunction function);
std::int32_t ScriptInstanceIdForClass(const ScriptingClass* scriptClass);
