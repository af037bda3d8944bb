#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Mesh;

// The native side of the script class VeltaEngine.Mesh: clearing, counts, channel queries,
// bounds, the dynamic mark and the access messages. A null or destroyed self raises
// NullReferenceException. Main thread only.

Mesh& UnwrapMeshSelf(ScriptingObject* self);

void Mesh_Clear(ScriptingObject* self, bool keepVertexLayout);
bool Mesh_get_canAccess(ScriptingObject* self);
void Mesh_PrintErrorCantAccessMesh(ScriptingObject* self, std::int32_t channel);
void Mesh_PrintErrorCantAccessMeshForIndices(ScriptingObject* self);
void Mesh_PrintErrorBadSubmeshIndexTriangles(ScriptingObject* self);
void Mesh_PrintErrorBadSubmeshIndexIndices(ScriptingObject* self);
bool Mesh_HasChannel(ScriptingObject* self, std::int32_t channel);
void Mesh_RecalculateBounds(ScriptingObject* self);
std::int32_t Mesh_get_vertexCount(ScriptingObject* self);
std::int32_t Mesh_get_subMeshCount(ScriptingObject* self);
void Mesh_set_subMeshCount(ScriptingObject* self, std::int32_t count);
void Mesh_MarkDynamic(ScriptingObject* self);
