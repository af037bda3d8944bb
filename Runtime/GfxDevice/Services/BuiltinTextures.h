#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Cubemap;
class Texture;
class Texture2D;

// The small textures the engine makes in code when graphics start: plain colours, a flat
// normal map, lighting and halo ramps, dither masks, random rotations and the defaults that
// stand in for unassigned texture properties of every dimension. Each is a hidden texture
// object, uploaded to the current device and kept for the rest of the process.

// Texture formats the built-in textures use.
inline constexpr int kBuiltinFormatAlpha8 = 1;
inline constexpr int kBuiltinFormatRGBA32 = 4;
inline constexpr int kBuiltinFormatR16 = 9;

// Creates every built-in texture on the current device once; later calls return at once.
// False (nothing made) without a device or without the texture classes.
bool InitializeBuiltinTextures();
// Destroys the textures that still exist and forgets them all; for shutdown and tests.
void ReleaseBuiltinTextures();
bool AreBuiltinTexturesInitialized();

// A 2D texture whose pixels come from the function, called row by row with x fastest; it is
// uploaded with its mips built when mipmaps is set, else as is. The 16-bit form makes format 9.
using BuiltinPixelFunction = void (*)(Texture2D& texture, std::uint8_t* pixel, int x, int y,
                                      int width, int height);
using BuiltinPixelFunction16 = void (*)(Texture2D& texture, std::uint16_t* pixel, int x, int y,
                                        int width, int height);
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                  BuiltinPixelFunction pixels, int colorSpace, bool mipmaps);
Texture2D* CreateBuiltinTexture2D16(const char* name, int width, int height,
                                    BuiltinPixelFunction16 pixels, int colorSpace, bool mipmaps);
// A 1 x 1 cube map of RGBA32 with every face the value, colour data, clamped.
Cubemap* CreateBuiltinCubemap(const char* name, std::uint32_t pixel);
// The 2D dither mask, and the 3D one when the device has 3D textures.
void CreateDitherMaskTextures();

// The built-in texture of that name, or null.
Texture* FindBuiltinTexture(const char* name);
Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
Cubemap* GetBuiltinBlackCubeTexture();
TextureID GetBuiltinBlackTextureId();
TextureID GetBuiltinBlackCubeTextureId();
// The default texture of a dimension (0 for dimension 0 and for defaults the device could
// not have); dimension 1 (any) is the 2D default.
TextureID GetDefaultTextureIdForDimension(int dimension);
const TextureEnvironment& GetDefaultTexEnv(int dimension);

// The device's 21 built-in texture properties get their default textures.
void AssignDeviceBuiltinTextures();
