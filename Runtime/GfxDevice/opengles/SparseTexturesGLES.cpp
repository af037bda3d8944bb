#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"

#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include <algorithm>
#include <map>

namespace
{
struct SparseEntry
{
    int width = 0;
    int height = 0;
    int tileWidth = 1;
    int tileHeight = 1;
    int sparseLevels = 0;
    GLFormatGLES row = kGLFormatNone;
};

std::map<TextureID, SparseEntry>& Registry()
{
    static std::map<TextureID, SparseEntry> registry;
    return registry;
}

} // namespace

SparseTextureTile CreateSparseTextureGLES(CallLayerGLES& layer, TextureID texture, int width,
                                          int height, GLFormatGLES row, int mipCount)
{
    Registry().erase(texture);
    TextureGLES* record = GetOrCreateTextureGLES(texture);
    if (record->name == 0)
        record->name = GenTexture(layer);
    record->target = GL_TEXTURE_2D;
    record->format = row;
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->mipCount = mipCount;
    BindOnUnitZero(layer, record->name, record->target);
    SparseEntry entry;
    entry.width = width;
    entry.height = height;
    entry.row = row;
    if (!CreateSparseTexture(layer, GL_TEXTURE_2D, row, mipCount, width, height, entry.tileWidth,
                             entry.tileHeight, entry.sparseLevels))
        return {};
    Registry()[texture] = entry;
    return {entry.tileWidth, entry.tileHeight};
}

void UploadSparseTileGLES(CallLayerGLES& layer, TextureID texture, int tileX, int tileY, int mip,
                          const void* data)
{
    const auto found = Registry().find(texture);
    if (found == Registry().end())
        return;
    const SparseEntry& entry = found->second;
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr)
        return;
    BindOnUnitZero(layer, record->name, record->target);
    const int x = tileX * entry.tileWidth;
    const int y = tileY * entry.tileHeight;
    if (mip < entry.sparseLevels)
        CommitTexturePages(layer, GL_TEXTURE_2D, mip, x, y, 0, entry.tileWidth, entry.tileHeight, 1,
                           data != nullptr);
    if (data == nullptr)
        return;
    const int width = std::min(entry.tileWidth, std::max(entry.width >> mip, 1));
    const int height = std::min(entry.tileHeight, std::max(entry.height >> mip, 1));
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(entry.row);
    const int imageSize = int(std::int64_t(width) * height * desc.size);
    UploadTextureSubImage(layer, record->name, GL_TEXTURE_2D, entry.row, mip, x, y, 0, width,
                          height, 1, imageSize, data);
}

bool ForgetSparseTextureGLES(TextureID texture)
{
    return Registry().erase(texture) != 0;
}

void ClearSparseTexturesGLES()
{
    Registry().clear();
}

std::size_t SparseTextureCountGLES()
{
    return Registry().size();
}
