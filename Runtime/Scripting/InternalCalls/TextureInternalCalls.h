#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Texture;
struct Vector2f;

// The native side of the script class VeltaEngine.Texture: sizes, sampler settings and the
// texel size. A null or destroyed self raises NullReferenceException. Main thread only.

Texture& UnwrapTextureSelf(ScriptingObject* self);

std::int32_t Texture_Internal_GetWidth(ScriptingObject* self);
std::int32_t Texture_Internal_GetHeight(ScriptingObject* self);
void Texture_set_filterMode(ScriptingObject* self, std::int32_t mode);
void Texture_set_anisoLevel(ScriptingObject* self, std::int32_t level);
std::int32_t Texture_get_wrapMode(ScriptingObject* self);
void Texture_set_wrapMode(ScriptingObject* self, std::int32_t mode);
void Texture_INTERNAL_get_texelSize(ScriptingObject* self, Vector2f* value);
