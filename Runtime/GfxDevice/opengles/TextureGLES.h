#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

// The OpenGL ES back end's record of one texture id, kept in the texture-id map. It may exist
// with GL name 0: made by a lookup before any upload.
struct alignas(16) TextureGLES
{
    std::uint32_t name = 0;
    // Barrier clock value of the last GPU write (image store); 0 when never written.
    std::uint64_t writeStamp = 0;
    std::uint32_t target = 0x0DE1; // GL_TEXTURE_2D
    // GLFormatGLES row.
    std::uint32_t format = 3;
    std::int32_t width = 1;
    std::int32_t height = 1;
    // Depth of a 3D texture, else the number of layers (faces for cube maps).
    std::int32_t depth = 1;
    std::int32_t mipCount = 1;
    // GL internal format used when the texture is bound as an image.
    std::uint32_t imageFormat = 0;
    // The driver could not allocate the last upload: the texture holds the 1 x 1 placeholder
    // until a full upload succeeds, and region uploads are ignored.
    bool allocationFailed = false;
};

// The record of an id, looked up under the map's reader lock; null when it has none.
TextureGLES* FindTextureGLES(TextureID texture);
// The record of an id, made with the defaults above and registered at once when missing.
TextureGLES* GetOrCreateTextureGLES(TextureID texture);
// Registers a record made elsewhere (a copy for an alias) under the id.
void RegisterTextureGLES(TextureID texture, TextureGLES* record);
// Removes the id from the map under the writer lock and frees its record; false without one.
bool DestroyTextureGLES(TextureID texture);
// Frees the record of an id the caller has already taken out of the map.
void FreeTextureGLES(TextureID texture, TextureGLES* record);
// Takes every record made here out of the map and frees it, handing each GL name to
// `deleteName` first (which may be null: the names went with their context). For device
// destruction.
void DestroyAllTexturesGLES(void (*deleteName)(void* user, std::uint32_t name), void* user);
// The number of records made here that are not freed yet.
std::size_t LiveTextureGLESCount();
