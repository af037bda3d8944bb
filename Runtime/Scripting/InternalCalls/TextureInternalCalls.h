#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Texture;
struct ColorRGBA;
struct RenderSurfaceBase;
struct Vector2f;

// The native side of the script classes VeltaEngine.Texture (sizes, sampler settings and the
// texel size), Texture2D and Texture3D (creation, pixels, images, upload) and RenderTexture
// (creation, the temporary pool, description, buffers and the active target). A null or destroyed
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
// The engine's shared white texture (hidden, made on first use).
ScriptingObject* Texture2D_get_whiteTexture();
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObject* self, std::int32_t x, std::int32_t y,
                                      const ColorRGBA* color);
void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v,
                                              ColorRGBA* value);
void Texture2D_SetPixels(ScriptingObject* self, std::int32_t x, std::int32_t y,
                         std::int32_t blockWidth, std::int32_t blockHeight,
                         ScriptingObject* colors, std::int32_t mipLevel);
// A new Color array of width x height (null when that does not fit 32 bits).
void Texture2D_SetPixels32(ScriptingObject* self, ScriptingObject* colors, std::int32_t mipLevel);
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

// The script value type VeltaEngine.RenderBuffer.
struct ScriptRenderBuffer
{
    std::int32_t renderTextureInstanceId = 0;
    RenderSurfaceBase* surface = nullptr;
};

void RenderTexture_Internal_CreateRenderTexture(ScriptingObject* scriptObject);
// Depth bits below 1 ask for no depth buffer, up to 16 for 16 bits, more for 24 with stencil.
ScriptingObject* RenderTexture_GetTemporary(std::int32_t width, std::int32_t height,
                                            std::int32_t depthBits, std::int32_t format,
                                            std::int32_t readWrite, std::int32_t antiAliasing,
                                            std::int32_t vrUsage);
void RenderTexture_ReleaseTemporary(ScriptingObject* texture);
std::int32_t RenderTexture_Internal_GetWidth(ScriptingObject* texture);
std::int32_t RenderTexture_Internal_GetHeight(ScriptingObject* texture);
void RenderTexture_Internal_SetWidth(ScriptingObject* texture, std::int32_t width);
void RenderTexture_Internal_SetHeight(ScriptingObject* texture, std::int32_t height);
void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObject* texture, bool srgb);
void RenderTexture_set_depth(ScriptingObject* self, std::int32_t bits);
std::int32_t RenderTexture_get_format(ScriptingObject* self);
void RenderTexture_set_format(ScriptingObject* self, std::int32_t format);
void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObject* texture);
void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptingObject* texture);
// A null or destroyed self gives {0, null} and raises nothing.
void RenderTexture_GetColorBuffer(ScriptingObject* self, ScriptRenderBuffer* buffer);
void RenderTexture_GetDepthBuffer(ScriptingObject* self, ScriptRenderBuffer* buffer);
// Null binds the back buffer.
void RenderTexture_set_active(ScriptingObject* texture);
