#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// GC handles: 32-bit numbers by which native code holds script objects. A strong handle keeps
// its target alive (and pinned: objects never move); a weak one reads null once its target is
// gone. A freed handle's number is reused. Any thread.
using ScriptingGCHandle = std::uint32_t;
inline constexpr ScriptingGCHandle kScriptingNoGCHandle = 0xFFFFFFFFu;

ScriptingGCHandle ScriptingGCHandleNewStrong(ScriptingObject* target);
// No resurrection tracking: the handle reads null as soon as the target is freed.
ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObject* target);
// A handle that was never handed out, or was freed, is ignored.
void ScriptingGCHandleFree(ScriptingGCHandle handle);
// The handle's script object; null once freed, for a gone weak target or a handle never made.
ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle);
