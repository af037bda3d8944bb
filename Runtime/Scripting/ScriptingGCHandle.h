#pragma once

#include <cstdint>

struct ScriptingObject;

// GC handles: 32-bit numbers by which native code holds script objects. A process-wide table
// serves them until the managed runtime provides its own; a freed handle's slot is reused.
// Any thread.
using ScriptingGCHandle = std::uint32_t;

ScriptingGCHandle AllocateScriptingGCHandle(ScriptingObject* target);
// A handle that was never handed out is ignored.
void FreeScriptingGCHandle(ScriptingGCHandle handle);
// The handle's script object; null once freed or for a handle never handed out.
ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle);
