#pragma once

#include "Runtime/Scripting/InternalCallFamily.h"

// A family's registration: calls ScriptingAddInternalCall once for each of its internal calls.
using InternalCallFamilyRegistration = void (*)();

// The registration of a family, or null while the family is open (its calls are not written
// yet, so a wrapper of one of them raises MissingMethodException when script code calls it).
InternalCallFamilyRegistration RegistrationOfInternalCallFamily(InternalCallFamily family);

// Runs the registration of every family that has one. The runtime's start calls it once,
// before the runtime exists; no internal call is registered later.
void RegisterAllInternalCalls();
