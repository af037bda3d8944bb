#pragma once

// Binds every internal call of the engine's script API through ScriptingAddInternalCall, one
// registration function per call, in the fixed order of the table. The scripting start runs it
// before the managed runtime is initialised.
void RegisterAllInternalCalls();
