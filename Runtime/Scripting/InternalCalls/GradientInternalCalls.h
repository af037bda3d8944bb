#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

// The native side of the script class VeltaEngine.Gradient: the script object keeps the
// pointer of its native gradient record in its first field. Main thread only.

// Allocates the default gradient (two opaque white keys) and stores its pointer.
void Gradient_Init(ScriptingObject* self);
// Frees the record when there is one; the pointer field keeps its value.
void Gradient_Cleanup(ScriptingObject* self);

// Called by the graphics family's registration.
void RegisterGradientInternalCalls();
