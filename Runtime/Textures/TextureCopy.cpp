#include "Runtime/Textures/TextureCopy.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Textures/TextureRawData.h"

#include <algorithm>
#include <cstring>

namespace
{
void Report(const basic_string& message, const Texture* texture)
{
    ErrorStringObject(message, texture->GetInstanceID());
}

int MipSide(int side, int mip)
{
    return std::max(1, side >> std::min(mip, 31));
}

// Copies are of textures of one kind: compressed formats have no CPU region copy.
bool IsCopyCompressedFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) ||
           (format >= 41 && format <= 59);
}

// The CPU texels of one mip level of an element, advanced past the levels before it.
struct MipTexels
{
    std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    int format = -1;
    int width = 0;
    int height = 0;
};

MipTexels RawMip(Texture* texture, int element, int mip)
{
    MipTexels texels;
    GetTextureRawData(texture, element, texels.data, texels.format);
    if (texels.data == nullptr)
        return texels;
    const int width = texture->DataWidth();
    const int height = texture->DataHeight();
    texels.data += TextureFormatImageSizeMips(width, height, texels.format, mip);
    texels.size = TextureFormatMipLevelSize(width, height, texels.format, mip);
    texels.width = MipSide(width, mip);
    texels.height = MipSide(height, mip);
    return texels;
}

// Whether 0 <= index < count; otherwise the message, with the index and the count, for the
// texture.
bool IndexInRange(int index, int count, const char* format, const Texture* texture)
{
    if (index >= 0 && index < count)
        return true;
    Report(FormatString(format, index, count), texture);
    return false;
}

bool RegionFits(int x, int y, int width, int height, int mipWidth, int mipHeight)
{
    return std::int64_t(x) + width <= mipWidth && std::int64_t(y) + height <= mipHeight &&
           x <= mipWidth && y <= mipHeight;
}
} // namespace

bool CheckCopyTexturesNotNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
    {
        ErrorString("Graphics.CopyTexture called with null source texture");
        return false;
    }
    if (destination == nullptr)
    {
        ErrorString("Graphics.CopyTexture called with null destination texture");
        return false;
    }
    return true;
}

bool CopyTextureWhole(Texture* source, Texture* destination)
{
    if (!CheckCopyTexturesNotNull(source, destination))
        return false;
    if (source->TextureDimension() != destination->TextureDimension())
    {
        Report(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i "
                            "dst=%i)",
                            source->TextureDimension(), destination->TextureDimension()),
               source);
        return false;
    }
    if (source->Width() != destination->Width() || source->Height() != destination->Height() ||
        source->SliceCount() != destination->SliceCount())
    {
        Report(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src "
                            "%ix%ix%i dst %ix%ix%i)",
                            source->Width(), source->Height(), source->SliceCount(),
                            destination->Width(), destination->Height(),
                            destination->SliceCount()),
               source);
        return false;
    }
    if (source->MipCount() != destination->MipCount())
    {
        Report(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst "
                            "%i)",
                            source->MipCount(), destination->MipCount()),
               source);
        return false;
    }
    if (source->GetTexID() == destination->GetTexID())
    {
        Report("Graphics.CopyTexture(Texture, Texture) called with identical source and "
               "destination texture.",
               source);
        return false;
    }
    if (source->GetTypeRecord() == destination->GetTypeRecord())
    {
        std::uint8_t* from = nullptr;
        std::uint8_t* to = nullptr;
        std::uint64_t fromSize = 0, toSize = 0;
        GetTextureRawBuffer(source, from, fromSize);
        GetTextureRawBuffer(destination, to, toSize);
        if (from != nullptr && to != nullptr)
        {
            if (fromSize != toSize)
            {
                Report(FormatString("Graphics.CopyTexture called with mismatching texture data "
                                    "sizes, perhaps formats are incompatible? (srcsize=%i "
                                    "dstsize=%i)",
                                    int(fromSize), int(toSize)),
                       source);
                return false;
            }
            std::memcpy(to, from, std::size_t(fromSize));
        }
    }
    GetGfxDevice().CopyTextureWhole(source->GetTexID(), destination->GetTexID());
    return true;
}

bool CheckCopyTextureElements(const Texture* source, int sourceElement, int sourceMip,
                              const Texture* destination, int destinationElement,
                              int destinationMip)
{
    if (!CheckCopyTexturesNotNull(source, destination))
        return false;
    if (!IndexInRange(sourceMip, source->MipCount(),
                      "Graphics.CopyTexture called with invalid source mip level (got %i, have %i "
                      "mips)",
                      source) ||
        !IndexInRange(destinationMip, destination->MipCount(),
                      "Graphics.CopyTexture called with invalid destination mip level (got %i, "
                      "have %i mips)",
                      destination) ||
        !IndexInRange(sourceElement, source->SliceCount(),
                      "Graphics.CopyTexture called with invalid source element index (got %i, "
                      "have %i elements/layers)",
                      source) ||
        !IndexInRange(destinationElement, destination->SliceCount(),
                      "Graphics.CopyTexture called with invalid destination element index (got "
                      "%i, have %i elements/layers)",
                      destination))
        return false;
    if (source->GetTexID() == destination->GetTexID() && sourceElement == destinationElement &&
        sourceMip == destinationMip)
    {
        Report(FormatString("Graphics.CopyTexture called with identical source and destination "
                            "element (srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
                            sourceElement, sourceMip, destinationElement, destinationMip),
               source);
        return false;
    }
    return true;
}

bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination,
                        int destinationElement)
{
    if (!CheckCopyTextureElements(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->MipCount() != destination->MipCount())
    {
        Report(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst "
                            "%i)",
                            source->MipCount(), destination->MipCount()),
               source);
        return false;
    }
    for (int mip = 0; mip < source->MipCount(); ++mip)
        if (!CopyTextureElementMip(source, sourceElement, mip, destination, destinationElement,
                                   mip))
            return false;
    return true;
}

bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip)
{
    if (!CheckCopyTextureElements(source, sourceElement, sourceMip, destination,
                                  destinationElement, destinationMip))
        return false;
    const int sw = MipSide(source->Width(), sourceMip);
    const int sh = MipSide(source->Height(), sourceMip);
    const int dw = MipSide(destination->Width(), destinationMip);
    const int dh = MipSide(destination->Height(), destinationMip);
    if (sw != dw || sh != dh)
    {
        Report(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst "
                            "%ix%i)",
                            sw, sh, dw, dh),
               source);
        return false;
    }
    const MipTexels from = RawMip(source, sourceElement, sourceMip);
    const MipTexels to = RawMip(destination, destinationElement, destinationMip);
    if (from.data != nullptr && to.data != nullptr)
    {
        if (from.size != to.size)
        {
            Report(FormatString("Graphics.CopyTexture called with mismatching mip data sizes, "
                                "perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                                int(from.size), int(to.size)),
                   source);
            return false;
        }
        std::memmove(to.data, from.data, std::size_t(from.size));
    }
    GetGfxDevice().CopyTextureElement(source->GetTexID(), sourceElement, sourceMip,
                                      destination->GetTexID(), destinationElement, destinationMip);
    return true;
}

bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                       int width, int height, Texture* destination, int destinationElement,
                       int destinationMip, int destinationX, int destinationY)
{
    if (!CheckCopyTextureElements(source, sourceElement, sourceMip, destination,
                                  destinationElement, destinationMip))
        return false;
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 ||
        destinationY < 0)
    {
        Report(FormatString("Graphics.CopyTexture called with negative region coordinate or size "
                            "(srcX %i, srcY %i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                            sourceX, sourceY, width, height, destinationX, destinationY),
               source);
        return false;
    }
    if (!RegionFits(sourceX, sourceY, width, height, MipSide(source->Width(), sourceMip),
                    MipSide(source->Height(), sourceMip)))
    {
        Report(FormatString("Graphics.CopyTexture called with region not fitting in source "
                            "element (srcX %i, srcY %i, srcWidth %i, srcHeight %i, srcMip %i)",
                            sourceX, sourceY, width, height, sourceMip),
               source);
        return false;
    }
    if (!RegionFits(destinationX, destinationY, width, height,
                    MipSide(destination->Width(), destinationMip),
                    MipSide(destination->Height(), destinationMip)))
    {
        Report(FormatString("Graphics.CopyTexture called with region not fitting in destination "
                            "element (dstX %i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                            destinationX, destinationY, width, height, destinationMip),
               source);
        return false;
    }
    const MipTexels from = RawMip(source, sourceElement, sourceMip);
    const MipTexels to = RawMip(destination, destinationElement, destinationMip);
    if (from.data != nullptr && to.data != nullptr)
    {
        if (IsCopyCompressedFormat(from.format))
        {
            VELTA_LOG_ENTRY(FormatString("Graphics.CopyTexture with a region will not copy "
                                         "readable texture data for compressed formats (source "
                                         "texture format %i)",
                                         from.format),
                            kLogFlagWarning, source->GetInstanceID());
        }
        else if (IsCopyCompressedFormat(to.format))
        {
            VELTA_LOG_ENTRY(FormatString("Graphics.CopyTexture with a region will not copy "
                                         "readable texture data for compressed formats "
                                         "(destination texture format %i)",
                                         to.format),
                            kLogFlagWarning, destination->GetInstanceID());
        }
        else
        {
            ImageView fromLevel, toLevel;
            fromLevel.Init(from.width, from.height,
                           std::int32_t(TextureFormatRowBytes(from.width, from.format)),
                           from.format, from.data);
            toLevel.Init(to.width, to.height, std::int32_t(TextureFormatRowBytes(to.width, to.format)),
                         to.format, to.data);
            toLevel.SubView(destinationX, destinationY, width, height)
                .BlitFromDefault(fromLevel.SubView(sourceX, sourceY, width, height), kImageBlitCrop);
        }
    }
    RectInt sourceRect;
    sourceRect.x = sourceX;
    sourceRect.y = sourceY;
    sourceRect.width = width;
    sourceRect.height = height;
    GetGfxDevice().CopyTextureRegion(source->GetTexID(), sourceElement, sourceMip, sourceRect,
                                     destination->GetTexID(), destinationElement, destinationMip,
                                     destinationX, destinationY);
    return true;
}
