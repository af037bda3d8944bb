#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Mesh;

// The native side of the script class VeltaEngine.Mesh: creation, clearing, counts, channel
// queries, vertex channels and index lists moved to and from script arrays, bounds, the
// dynamic mark and the access messages. A null or destroyed self raises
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

// Creates the native mesh of a new script mesh and binds the two.
void Mesh_Internal_Create(ScriptingObject* scriptObject);
// Sets one channel (0 positions, 1 normals, 2 colours: 4-byte for a non-zero type, 3-6 texture
// coordinates of dimension 2-4, 7 tangents) from the first count elements of the array; a null
// array removes the channel.
void Mesh_SetArrayForChannelImpl(ScriptingObject* self, std::int32_t channel, std::int32_t type,
                                 std::int32_t dimension, ScriptingObject* array,
                                 std::int32_t count);
// A new array of the vertex count holding the channel converted to the element type; null for
// a dimension other than 2-4 outside the colours.
ScriptingObjectPtr Mesh_GetAllocArrayFromChannelImpl(ScriptingObject* self, std::int32_t channel,
                                                     std::int32_t type, std::int32_t dimension);
// The backing array of a script list (not a copy); null for null.
ScriptingObjectPtr Mesh_ExtractArrayFromList(ScriptingObject* list);
// The triangles of one sub-mesh, or of all for -1, as a new int array.
ScriptingObjectPtr Mesh_GetTrianglesImpl(ScriptingObject* self, std::int32_t subMesh);
ScriptingObjectPtr Mesh_GetIndicesImpl(ScriptingObject* self, std::int32_t subMesh);
// Sets a sub-mesh's triangles (sub-mesh -1: the mesh is made one sub-mesh first) from the
// first count ints of the array; false, with the mesh's message, when refused.
bool Mesh_SetTrianglesImpl(ScriptingObject* self, std::int32_t subMesh, ScriptingObject* array,
                           std::int32_t count, bool calculateBounds);
