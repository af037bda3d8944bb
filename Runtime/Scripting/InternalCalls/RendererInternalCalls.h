#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The native side of the script classes VeltaEngine.Renderer and VeltaEngine.MeshFilter. A null
// or destroyed self raises NullReferenceException. Main thread only.

bool Renderer_get_enabled(ScriptingObject* self);
void Renderer_set_enabled(ScriptingObject* self, bool enabled);
std::int32_t Renderer_get_shadowCastingMode(ScriptingObject* self);
void Renderer_set_shadowCastingMode(ScriptingObject* self, std::int32_t mode);
bool Renderer_get_receiveShadows(ScriptingObject* self);
void Renderer_set_receiveShadows(ScriptingObject* self, bool receive);
ScriptingObjectPtr Renderer_get_material(ScriptingObject* self);
ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObject* self);
ScriptingObjectPtr Renderer_get_materials(ScriptingObject* self);
ScriptingObjectPtr Renderer_get_sharedMaterials(ScriptingObject* self);
// A null array raises the script exception "material array is null"; neither instantiates.
void Renderer_set_materials(ScriptingObject* self, ScriptingObject* materials);
void Renderer_set_sharedMaterials(ScriptingObject* self, ScriptingObject* materials);
bool Renderer_get_isVisible(ScriptingObject* self);
ScriptingObjectPtr Renderer_get_sortingLayerName(ScriptingObject* self);
void Renderer_set_sortingLayerName(ScriptingObject* self, ScriptingObject* name);
std::int32_t Renderer_get_sortingLayerID(ScriptingObject* self);
void Renderer_set_sortingLayerID(ScriptingObject* self, std::int32_t id);
std::int32_t Renderer_get_sortingOrder(ScriptingObject* self);
void Renderer_set_sortingOrder(ScriptingObject* self, std::int32_t order);

// The filter's own mesh (copied from the shared one on first use).
ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObject* self);
void MeshFilter_set_mesh(ScriptingObject* self, ScriptingObject* mesh);
ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObject* self);
void MeshFilter_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh);
