#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The native side of the script class VeltaEngine.SkinnedMeshRenderer: its bones, its mesh and
// whether it skins while off screen. A null or destroyed renderer raises NullReferenceException
// with an empty message. Main thread only.

// One Transform per bone slot, null where the bone is missing.
ScriptingObjectPtr SkinnedMeshRenderer_get_bones(ScriptingObject* self);
// A null array empties the bone list; a null element keeps its slot, empty.
void SkinnedMeshRenderer_set_bones(ScriptingObject* self, ScriptingObject* bones);
ScriptingObjectPtr SkinnedMeshRenderer_get_sharedMesh(ScriptingObject* self);
// A null or destroyed mesh clears it.
void SkinnedMeshRenderer_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh);
void SkinnedMeshRenderer_set_updateWhenOffscreen(ScriptingObject* self, bool update);

// Called by the renderer family's registration.
void RegisterSkinnedMeshRendererInternalCalls();
