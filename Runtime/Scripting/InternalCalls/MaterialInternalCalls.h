#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Matrix4x4f;

// The native side of the script classes VeltaEngine.Shader, VeltaEngine.Material and
// VeltaEngine.SortingLayer. Properties are named by the ids "PropertyToID" hands out; colours,
// vectors and scale-and-offset values cross as four floats by reference. A null or destroyed
// receiver raises NullReferenceException. Main thread only.

// The pass the script side last readied for immediate drawing: its shader and the result of
// applying it.
struct LastImmediatePass
{
    std::int32_t shaderInstanceId = 0;
    std::int32_t result = -1;
};
const LastImmediatePass& GetLastImmediatePass();

ScriptingObjectPtr Shader_Find(ScriptingObject* name);
bool Shader_get_isSupported(ScriptingObject* self);
std::int32_t Shader_PropertyToID(ScriptingObject* name);

ScriptingObjectPtr Material_get_shader(ScriptingObject* self);
void Material_set_shader(ScriptingObject* self, ScriptingObject* shader);
void Material_SetFloatImpl(ScriptingObject* self, std::int32_t id, float value);
void Material_SetIntImpl(ScriptingObject* self, std::int32_t id, std::int32_t value);
void Material_INTERNAL_CALL_SetColorImpl(ScriptingObject* self, std::int32_t id,
                                         const Vector4f* colour);
void Material_INTERNAL_CALL_SetVectorImpl(ScriptingObject* self, std::int32_t id,
                                          const Vector4f* vector);
void Material_INTERNAL_CALL_SetMatrixImpl(ScriptingObject* self, std::int32_t id,
                                          const Matrix4x4f* matrix);
void Material_SetTextureImpl(ScriptingObject* self, std::int32_t id, ScriptingObject* texture);
float Material_GetFloatImpl(ScriptingObject* self, std::int32_t id);
void Material_INTERNAL_CALL_GetColorImpl(ScriptingObject* self, std::int32_t id, Vector4f* out);
ScriptingObjectPtr Material_GetTextureImpl(ScriptingObject* self, std::int32_t id);
void Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObject* self, std::int32_t id,
                                                         Vector4f* out);
void Material_INTERNAL_CALL_SetTextureOffsetImpl(ScriptingObject* self, std::int32_t id,
                                                 const Vector2f* offset);
void Material_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObject* self, std::int32_t id,
                                                const Vector2f* scale);
bool Material_HasProperty(ScriptingObject* self, std::int32_t id);
std::int32_t Material_get_passCount(ScriptingObject* self);
bool Material_SetPass(ScriptingObject* self, std::int32_t pass);
std::int32_t Material_get_renderQueue(ScriptingObject* self);
void Material_set_renderQueue(ScriptingObject* self, std::int32_t queue);
void Material_Internal_CreateWithShader(ScriptingObject* scriptObject, ScriptingObject* shader);
void Material_Internal_CreateWithMaterial(ScriptingObject* scriptObject, ScriptingObject* source);
void Material_CopyPropertiesFromMaterial(ScriptingObject* self, ScriptingObject* source);
void Material_EnableKeyword(ScriptingObject* self, ScriptingObject* keyword);
void Material_DisableKeyword(ScriptingObject* self, ScriptingObject* keyword);
ScriptingObjectPtr Material_get_shaderKeywords(ScriptingObject* self);

std::int32_t SortingLayer_GetLayerValueFromID(std::int32_t id);
