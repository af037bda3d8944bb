#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The native side of the script classes VeltaEngine.Sprite and VeltaEngine.Sprites.DataUtility:
// sprite creation from a texture rectangle, its rectangles, border and textures, and the UV and
// padding queries of the UI. A null or destroyed sprite raises NullReferenceException. Main
// thread only.

ScriptingObjectPtr Sprite_INTERNAL_CALL_Create(ScriptingObject* texture, const Rectf* rect,
                                               const Vector2f* pivot, float pixelsPerUnit,
                                               std::uint32_t extrude, std::int32_t meshType,
                                               const Vector4f* border);
void Sprite_INTERNAL_get_rect(ScriptingObject* self, Rectf* out);
float Sprite_get_pixelsPerUnit(ScriptingObject* self);
ScriptingObjectPtr Sprite_get_texture(ScriptingObject* self);
ScriptingObjectPtr Sprite_get_associatedAlphaSplitTexture(ScriptingObject* self);
void Sprite_INTERNAL_get_textureRect(ScriptingObject* self, Rectf* out);
bool Sprite_get_packed(ScriptingObject* self);
void Sprite_Internal_GetTextureRectOffset(ScriptingObject* sprite, Vector2f* out);
void Sprite_INTERNAL_get_border(ScriptingObject* self, Vector4f* out);
void DataUtility_INTERNAL_CALL_GetInnerUV(ScriptingObject* sprite, Vector4f* out);
void DataUtility_INTERNAL_CALL_GetOuterUV(ScriptingObject* sprite, Vector4f* out);
void DataUtility_INTERNAL_CALL_GetPadding(ScriptingObject* sprite, Vector4f* out);
void DataUtility_Internal_GetMinSize(ScriptingObject* sprite, Vector2f* out);
