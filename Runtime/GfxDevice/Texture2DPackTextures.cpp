// Texture2D::PackTextures: the atlas layout of TextureAtlas, then the atlas texture made and the
// sources' pixels copied into it.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/GfxDevice/TextureAtlas.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
int LevelSize(int size, int level)
{
    return std::max(size >> level, 1);
}

bool HasReadableData(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetImageData();
    if (data != nullptr && data->DataSize() != 0)
        return true;
    char message[512];
    std::snprintf(message, sizeof message,
                  "Could not read texture data for texture '%s'. Make sure that Read/Write access "
                  "is enabled in the texture importer advanced settings\n",
                  texture.GetName());
    ErrorString(static_cast<const char*>(message));
    return false;
}

// The blocks of a w x h area of one source level into the atlas level at pixel (x, y), both on
// block boundaries; 8-byte blocks are widened to 16-byte ones for a DXT5 atlas.
void CopyBlockArea(const std::uint8_t* source, TextureFormat sourceFormat, int sourceWidth,
                   std::uint8_t* atlas, TextureFormat atlasFormat, int atlasWidth, int x, int y,
                   int w, int h)
{
    const int sourceBlockBytes = TextureFormatBlockBytes(sourceFormat);
    const int atlasBlockBytes = TextureFormatBlockBytes(atlasFormat);
    const std::size_t sourceRow = std::size_t((sourceWidth + 3) / 4) * sourceBlockBytes;
    const std::size_t atlasRow = std::size_t((atlasWidth + 3) / 4) * atlasBlockBytes;
    const int columns = std::min((w + 3) / 4, (sourceWidth + 3) / 4);
    for (int row = 0; row < (h + 3) / 4; ++row)
    {
        const std::uint8_t* from = source + row * sourceRow;
        std::uint8_t* to = atlas + std::size_t(y / 4 + row) * atlasRow + std::size_t(x / 4) * atlasBlockBytes;
        if (sourceBlockBytes == atlasBlockBytes)
            std::memcpy(to, from, std::size_t(columns) * atlasBlockBytes);
        else
            WidenBlocksWithOpaqueAlpha(from, columns * 4, 4, to, columns * 4);
    }
}

// Block by block, level by level while the area stays on block boundaries and at least two
// blocks a side.
void CopyCompressed(Texture2D& atlas, const Texture2D& source, const AtlasRect& placed)
{
    if (!HasReadableData(source))
        return;
    const SharedTextureData& from = *source.GetImageData();
    SharedTextureData& to = *atlas.GetImageData();
    int x = int(placed.x), y = int(placed.y), w = int(placed.width), h = int(placed.height);
    int sourceWidth = from.Width();
    int atlasWidth = to.Width();
    const int levels = std::min(from.MipCount(), to.MipCount());
    for (int level = 0; level < levels; ++level)
    {
        CopyBlockArea(from.Data() + TextureFormatImageSizeMips(from.Width(), from.Height(),
                                                               from.Format(), level),
                      from.Format(), sourceWidth,
                      to.Data() + TextureFormatImageSizeMips(to.Width(), to.Height(), to.Format(), level),
                      to.Format(), atlasWidth, x, y, w, h);
        x /= 2;
        y /= 2;
        w /= 2;
        h /= 2;
        sourceWidth = std::max(sourceWidth / 2, 4);
        atlasWidth = std::max(atlasWidth / 2, 4);
        if (x % 4 != 0 || y % 4 != 0 || w < 8 || h < 8)
            break;
    }
}

// Each level into the atlas's level at the placed rectangle, scaled bilinearly when the
// placed size differs; compressed sources are decoded into the scratch image first.
void CopyUncompressed(Texture2D& atlas, const Texture2D& source, const AtlasRect& placed,
                      OwnedImage& scratch)
{
    if (!HasReadableData(source))
        return;
    const SharedTextureData& from = *source.GetImageData();
    const int levels = std::min(from.MipCount(), atlas.GetImageData()->MipCount());
    for (int level = 0; level < levels; ++level)
    {
        ImageView atlasLevel;
        if (!atlas.GetImageReference(atlasLevel, 0, level))
            return;
        const int w = LevelSize(int(placed.width), level);
        const int h = LevelSize(int(placed.height), level);
        const ImageView destination =
            atlasLevel.SubView(int(placed.x) >> level, int(placed.y) >> level, w, h);
        const int sourceWidth = LevelSize(from.Width(), level);
        const int sourceHeight = LevelSize(from.Height(), level);
        ImageView image = from.GetImageViewByValue(0, level);
        if (TextureFormatIsCompressed(from.Format()))
        {
            scratch.Resize(sourceWidth, sourceHeight, kTexFormatRGBA32, false);
            source.ExtractLevel(scratch, level, kImageBlitCrop);
            image = scratch;
        }
        const bool sameSize = sourceWidth == w && sourceHeight == h;
        destination.BlitFrom(image, false, sameSize ? kImageBlitCrop : kImageBlitBilinear);
    }
}
} // namespace

bool Texture2D::PackTextures(Texture2D& atlas, int maxAtlasSize, int count,
                             Texture2D* const* textures, AtlasRect* rects, int padding,
                             bool finish, bool makeNoLongerReadable)
{
    count = std::max(count, 0);
    std::vector<AtlasSource> described(static_cast<std::size_t>(count));
    std::vector<const AtlasSource*> sources(static_cast<std::size_t>(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        // The same texture twice is one source, found by its first entry.
        const int first = int(std::find(textures, textures + i, textures[i]) - textures);
        if (first == i)
            described[std::size_t(i)] = {textures[i]->DataWidth(), textures[i]->DataHeight(),
                                         textures[i]->TextureFormat(), textures[i]->HasMips()};
        sources[std::size_t(i)] = &described[std::size_t(first)];
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const AtlasFormatSupport support{caps.SupportsTextureFormat(kTexFormatARGB4444),
                                     caps.SupportsTextureFormat(kTexFormatRGBA4444)};
    AtlasLayout layout;
    if (!PackTexturesIntoAtlasLayout(sources.data(), count, std::min(maxAtlasSize, caps.maxTextureSize),
                                     padding, false, support, layout))
        return false;
    for (int i = 0; i < count; ++i)
        rects[i] = layout.rects[std::size_t(i)];
    if (layout.pixelRects.empty())
        return true;

    if (!atlas.InitStorage(layout.width, layout.height, layout.format,
                           layout.mips ? kStorageMipmaps : 0u, 1, -1))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    atlas.UnshareImageData();
    SharedTextureData& atlasData = *atlas.GetImageData();
    std::memset(atlasData.Data(), 0, std::size_t(atlasData.DataSize()));
    // The layout lists the distinct sources in the order of their first entries.
    OwnedImage scratch;
    std::size_t slot = 0;
    for (int i = 0; i < count && slot < layout.pixelRects.size(); ++i)
    {
        if (sources[std::size_t(i)] != &described[std::size_t(i)])
            continue;
        const AtlasRect& placed = layout.pixelRects[slot++];
        if (layout.compressedPath != 0)
            CopyCompressed(atlas, *textures[i], placed);
        else
            CopyUncompressed(atlas, *textures[i], placed, scratch);
    }
    if (finish)
        atlas.Apply(!TextureFormatIsCompressed(layout.format), makeNoLongerReadable);
    return true;
}
