#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// The small textures the engine makes in code when graphics start: plain colours, a flat
// normal map, lighting and halo ramps, dither masks, random rotations and the defaults that
// stand in for unassigned texture properties of every dimension. Each is uploaded to the
// current device under its own texture id and kept for the rest of the process.
struct BuiltinTexture
{
    const char* name = "";
    TextureID textureID = 0;
    TextureDimension dimension = kTexDim2D;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Slices of a 3D texture or an array, 6 faces per cube of a cube array; 1 otherwise.
    std::int32_t depth = 1;
    std::int32_t format = 0;
    // 1 colour data, 0 linear data.
    std::int32_t colorSpace = 0;
    std::int32_t mipCount = 1;
    bool wrapClamp = false;
    bool pointFilter = false;
    std::uint32_t hideFlags = 0;
    // Every mip level of every face or slice, mip 0 first.
    dynamic_array<std::uint8_t> pixels;
};

// Texture formats the built-in textures use.
inline constexpr int kBuiltinFormatAlpha8 = 1;
inline constexpr int kBuiltinFormatRGBA32 = 4;
inline constexpr int kBuiltinFormatR16 = 9;

// Creates every built-in texture on the current device once; later calls return at once.
// False (nothing made) without a device.
bool InitializeBuiltinTextures();
// Forgets the textures (their device objects go with the device); for shutdown and tests.
void ReleaseBuiltinTextures();
bool AreBuiltinTexturesInitialized();

// A 2D texture whose pixels come from the function, called row by row with x fastest; mips
// are built from the top level when mipmaps is set. 2-byte pixels for format 9.
using BuiltinPixelFunction = void (*)(std::uint8_t* pixel, int x, int y, int width, int height);
BuiltinTexture* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                       BuiltinPixelFunction pixels, int colorSpace, bool mipmaps);
// A 1 x 1 cube map of RGBA32 with every face the value, colour data, clamped.
BuiltinTexture* CreateBuiltinCubemap(const char* name, std::uint32_t pixel);

// The built-in texture of that name, or null.
const BuiltinTexture* FindBuiltinTexture(const char* name);
const BuiltinTexture* GetBuiltinWhiteTexture();
const BuiltinTexture* GetBuiltinBlackTexture();
const BuiltinTexture* GetBuiltinAttenuationTexture();
const BuiltinTexture* GetBuiltinHaloTexture();
const BuiltinTexture* GetBuiltinBlackCubeTexture();
TextureID GetBuiltinBlackTextureId();
TextureID GetBuiltinBlackCubeTextureId();
// The default texture of a dimension (0 for dimension 0 and for defaults the device could
// not have); dimension 1 (any) is the 2D default.
TextureID GetDefaultTextureIdForDimension(int dimension);
const TextureEnvironment& GetDefaultTexEnv(int dimension);

// The device's 21 built-in texture properties get their default textures.
void AssignDeviceBuiltinTextures();
