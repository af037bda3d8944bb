#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

// The native side of the script class VeltaEngine.CullingGroup: the script object keeps the
// pointer of its native culling group in its first field (zero: none). Main thread only.

// Destroys the group when there is one and zeroes the pointer field.
void CullingGroup_Dispose(ScriptingObject* self);
// The finalizer found a group still alive: logs that it was not disposed, then disposes it.
void CullingGroup_FinalizerFailure(ScriptingObject* self);

// Called by the graphics family's registration.
void RegisterCullingGroupInternalCalls();
