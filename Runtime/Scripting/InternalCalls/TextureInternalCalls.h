#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Texture;
struct ColorRGBA;
struct Vector2f;

// The native side of the script classes VeltaEngine.Texture (sizes, sampler settings and the
// texel size), Texture2D and Texture3D (creation, pixels, images, upload). A null or destroyed
// self raises NullReferenceException; a pixel call on a texture that is not readable raises
// VeltaException. Main thread only.

Texture& UnwrapTextureSelf(ScriptingObject* self);

std::int32_t Texture_Internal_GetWidth(ScriptingObject* self);
std::int32_t Texture_Internal_GetHeight(ScriptingObject* self);
void Texture_set_filterMode(ScriptingObject* self, std::int32_t mode);
void Texture_set_anisoLevel(ScriptingObject* self, std::int32_t level);
std::int32_t Texture_get_wrapMode(ScriptingObject* self);
void Texture_set_wrapMode(ScriptingObject* self, std::int32_t mode);
void Texture_INTERNAL_get_texelSize(ScriptingObject* self, Vector2f* value);

// Creation binds the script object to a new texture; invalid parameters leave no texture and
// raise VeltaException.
void Texture2D_Internal_Create(ScriptingObject* scriptObject, std::int32_t width,
                               std::int32_t height, std::int32_t format, bool mipmap, bool linear,
                               void* nativeTexture);
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObject* self, std::int32_t x, std::int32_t y,
                                      const ColorRGBA* color);
void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v,
                                              ColorRGBA* value);
void Texture2D_SetPixels(ScriptingObject* self, std::int32_t x, std::int32_t y,
                         std::int32_t blockWidth, std::int32_t blockHeight,
                         ScriptingObject* colors, std::int32_t mipLevel);
// A new Color array of width x height (null when that does not fit 32 bits).
ScriptingObjectPtr Texture2D_GetPixels(ScriptingObject* self, std::int32_t x, std::int32_t y,
                                       std::int32_t blockWidth, std::int32_t blockHeight,
                                       std::int32_t mipLevel);
void Texture2D_Apply(ScriptingObject* self, bool updateMipmaps, bool makeNoLongerReadable);
// The PNG bytes, or null when encoding fails.
ScriptingObjectPtr Texture2D_EncodeToPNG(ScriptingObject* self);
bool Texture2D_LoadImage(ScriptingObject* self, ScriptingObject* data, bool markNonReadable);

void Texture3D_Internal_Create(ScriptingObject* scriptObject, std::int32_t width,
                               std::int32_t height, std::int32_t depth, std::int32_t format,
                               bool mipmap);
bool Texture3D_SetPixels(ScriptingObject* self, ScriptingObject* colors, std::int32_t mipLevel);
void Texture3D_Apply(ScriptingObject* self, bool updateMipmaps, bool makeNoLongerReadable);
