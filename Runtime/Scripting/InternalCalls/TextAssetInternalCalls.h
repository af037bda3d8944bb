#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

// The native side of the script class VeltaEngine.TextAsset. A null or destroyed self raises
// NullReferenceException with an empty message. Main thread only.

// The content as UTF-8 text up to its first zero byte.
ScriptingObjectPtr TextAsset_get_text(ScriptingObject* self);
// A new byte array with every byte of the content, zero bytes included.
ScriptingObjectPtr TextAsset_get_bytes(ScriptingObject* self);
