#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

#include <cstddef>
#include <cstdint>

class CallLayerGLES;

// The process's sparse textures: per texture id the size, tile size, sparse level count and
// format row, so that tile uploads can commit pages and fill them later. Render thread only.

struct SparseTextureTile
{
    int width = 1;
    int height = 1;
};

// Makes the id's texture sparse storage; a tile of 1 x 1 and no entry when that fails.
SparseTextureTile CreateSparseTextureGLES(CallLayerGLES& layer, TextureID texture, int width,
                                          int height, GLFormatGLES row, int mipCount);
// Commits (with data) or decommits (without) the tile's page below the sparse levels, and
// uploads the data into the tile clamped to the level's size. Nothing for an unknown id.
void UploadSparseTileGLES(CallLayerGLES& layer, TextureID texture, int tileX, int tileY, int mip,
                          const void* data);
// Forgets the id; true when it had an entry.
bool ForgetSparseTextureGLES(TextureID texture);
// Empties the registry (engine clean-up).
void ClearSparseTexturesGLES();
std::size_t SparseTextureCountGLES();
