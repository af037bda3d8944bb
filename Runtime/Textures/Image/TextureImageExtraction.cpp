#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <algorithm>

namespace
{
int ClampedMip(const SharedTextureData& data, int mip)
{
    return std::clamp(mip, 0, std::max(data.MipCount() - 1, 0));
}

const std::uint8_t* LevelStart(const SharedTextureData& data, std::int32_t imageIndex, int mip)
{
    return data.Data() + std::int64_t(imageIndex) * data.ImageSize() +
           TextureFormatImageSizeMips(data.Width(), data.Height(), data.Format(), mip);
}

int RoundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}
} // namespace

bool SharedTextureData::ExtractImage(const SharedTextureData& data, const ImageView& destination,
                                     int blitMode, bool chooseNearestMip, std::int32_t imageIndex)
{
    if (data.DataSize() == 0 || imageIndex < 0 || imageIndex >= data.ImageCount())
        return false;
    const int mip = chooseNearestMip ? ClampedMip(data, MipLevelDistance(data.Width(), data.Height(),
                                                                          destination.width, destination.height))
                                     : 0;
    const int w = std::max(data.Width() >> mip, 1), h = std::max(data.Height() >> mip, 1);
    const TextureFormat format = data.Format();
    const std::uint8_t* level = LevelStart(data, imageIndex, mip);
    ImageView source;
    OwnedImage decoded;
    if (!TextureFormatIsCompressed(format))
        source.Init(w, h, std::int32_t(TextureFormatRowBytes(w, format)), format, const_cast<std::uint8_t*>(level));
    else
    {
        const TextureFormat output =
            (format == 24 && GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf]) ? kTexFormatRGBAHalf
                                                                                         : kTexFormatRGBA32;
        decoded.Allocate(RoundUpTo4(w), RoundUpTo4(h), output);
        if (decoded.data == nullptr ||
            !DecompressTextureImage(format, output, w, h, level, decoded.width, decoded.height, decoded.data))
            return false;
        source = decoded.SubView(0, 0, w, h);
    }
    if (blitMode != kImageBlitCrop)
        destination.BlitFrom(source, false, blitMode);
    else
    {
        destination.BlitFrom(source, false, kImageBlitCrop);
        PadImageEdges(destination, std::min(w, destination.width), std::min(h, destination.height));
    }
    return true;
}

void SharedTextureData::ConvertImageInto(const SharedTextureData& source, SharedTextureData& destination,
                                         std::int32_t imageIndex, std::int32_t mipLevel,
                                         bool copyBlocksWhenCompressed, bool bilinear)
{
    if (source.Width() == 0 || source.Height() == 0)
        return;
    if (copyBlocksWhenCompressed && TextureFormatIsCompressed(destination.Format()))
    {
        std::uint8_t* out = destination.Data() + std::int64_t(imageIndex) * destination.ImageSize() +
                            TextureFormatImageSizeMips(destination.Width(), destination.Height(),
                                                       destination.Format(), mipLevel);
        CopyCompressedBlocks(source, out, std::max(destination.Width() >> mipLevel, 1),
                             std::max(destination.Height() >> mipLevel, 1), imageIndex);
        return;
    }
    ImageView view;
    if (!GetMipImageView(destination, view, imageIndex, mipLevel))
        return;
    ExtractImage(source, view, bilinear ? kImageBlitBilinear : kImageBlitCrop, true, imageIndex);
}

void SharedTextureData::CopyCompressedBlocks(const SharedTextureData& source, std::uint8_t* out,
                                             std::int32_t w, std::int32_t h, std::int32_t imageIndex)
{
    if (out == nullptr || source.DataSize() == 0)
        return;
    const int mip = ClampedMip(source, MipLevelDistance(source.Width(), source.Height(), w, h));
    CopyBlockRowsPadded(source.Format(), LevelStart(source, imageIndex, mip),
                        std::max(source.Width() >> mip, 1), std::max(source.Height() >> mip, 1), out, w,
                        h, true);
}
