#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

struct ColorRGBA;
struct Rectf;

// The native side of VeltaEngine.CanvasRenderer: the element's colour, materials, textures,
// mesh, clipping and culling go to its native canvas renderer, and three static calls convert
// between the interleaved UIVertex list and per-channel lists, filling the script lists in
// place. A null or destroyed receiver raises NullReferenceException; object arguments that are
// null or destroyed are taken as null. Main thread only.

void CanvasRenderer_INTERNAL_CALL_SetColor(ScriptingObject* self, const ColorRGBA* color);
void CanvasRenderer_INTERNAL_CALL_GetColor(ScriptingObject* self, ColorRGBA* color);
void CanvasRenderer_INTERNAL_CALL_EnableRectClipping(ScriptingObject* self, const Rectf* rect);
void CanvasRenderer_DisableRectClipping(ScriptingObject* self);
void CanvasRenderer_set_hasPopInstruction(ScriptingObject* self, bool value);
std::int32_t CanvasRenderer_get_materialCount(ScriptingObject* self);
void CanvasRenderer_set_materialCount(ScriptingObject* self, std::int32_t count);
void CanvasRenderer_SetMaterial(ScriptingObject* self, ScriptingObject* material, std::int32_t index);
void CanvasRenderer_set_popMaterialCount(ScriptingObject* self, std::int32_t count);
void CanvasRenderer_SetPopMaterial(ScriptingObject* self, ScriptingObject* material, std::int32_t index);
void CanvasRenderer_SetTexture(ScriptingObject* self, ScriptingObject* texture);
void CanvasRenderer_SetAlphaTexture(ScriptingObject* self, ScriptingObject* texture);
void CanvasRenderer_SetMesh(ScriptingObject* self, ScriptingObject* mesh);
void CanvasRenderer_Clear(ScriptingObject* self);
bool CanvasRenderer_get_cull(ScriptingObject* self);
void CanvasRenderer_set_cull(ScriptingObject* self, bool value);
std::int32_t CanvasRenderer_get_absoluteDepth(ScriptingObject* self);
bool CanvasRenderer_get_hasMoved(ScriptingObject* self);

// The stream conversions: a null list counts as empty (a null output list is skipped), and an
// index that a channel list does not reach leaves that channel of the vertex zero.
void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObject* vertices, ScriptingObject* positions,
                                                 ScriptingObject* colors, ScriptingObject* uv0S,
                                                 ScriptingObject* uv1S, ScriptingObject* normals,
                                                 ScriptingObject* tangents);
void CanvasRenderer_SplitIndiciesStreamsInternal(ScriptingObject* vertices, ScriptingObject* indices);
void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObject* vertices, ScriptingObject* positions,
                                                 ScriptingObject* colors, ScriptingObject* uv0S,
                                                 ScriptingObject* uv1S, ScriptingObject* normals,
                                                 ScriptingObject* tangents, ScriptingObject* indices);
