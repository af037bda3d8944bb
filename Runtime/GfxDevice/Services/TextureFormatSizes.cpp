#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"

#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <cstring>

namespace
{
std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

std::int64_t BlockGridBytes(int width, int height, int side, int blockBytes)
{
    return CeilDiv(width, side) * CeilDiv(height, side) * blockBytes;
}

std::int64_t PaddedBits(int width, int height, int minWidth, int minHeight, int bitsPerPixel)
{
    return (std::int64_t(std::max(width, minWidth)) * std::max(height, minHeight) * bitsPerPixel +
            7) /
           8;
}
} // namespace

int TextureFormatMipLevels(int width, int height, int depth)
{
    int largest = std::max(width, std::max(height, depth));
    int levels = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

std::int64_t TextureFormatCompressedSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    switch (format)
    {
    case 10:
    case 26:
    case 35:
        return BlockGridBytes(width, height, 4, 8);
    case 11:
    case 12:
    case 24:
    case 25:
    case 27:
    case 36:
        return BlockGridBytes(width, height, 4, 16);
    case 30:
    case 31:
        return PaddedBits(width, height, 16, 8, 2);
    case 32:
    case 33:
        return PaddedBits(width, height, 8, 8, 4);
    // ETC and EAC: whole 4x4 blocks, as their decoders and the device read them.
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
    case 60:
        return BlockGridBytes(width, height, 4, 8);
    case 43:
    case 44:
    case 47:
    case 61:
        return BlockGridBytes(width, height, 4, 16);
    case kTexFormatYUY2:
        return std::int64_t(width) * height * 2;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
        return BlockGridBytes(width, height, TextureFormatBlockSide(format), 16);
    return std::int64_t(height) * TextureFormatRowBytes(width, format);
}

std::int64_t TextureFormatImageSizeMips(int width, int height, TextureFormat format, int mipCount)
{
    if (width <= 0 || height <= 0)
        return 0;
    // From level 31 on both sides are 1, so the levels past it all have the size of 1 x 1.
    const int shiftedLevels = std::clamp(mipCount, 0, 31);
    std::int64_t total = 0;
    for (int level = 0; level < shiftedLevels; ++level)
        total += TextureFormatCompressedSize(std::max(width >> level, 1),
                                             std::max(height >> level, 1), format);
    if (mipCount > shiftedLevels)
        total += std::int64_t(mipCount - shiftedLevels) * TextureFormatCompressedSize(1, 1, format);
    return total;
}

std::int64_t TextureFormatImageSizeMipsB(int width, int height, TextureFormat format, int mipCount)
{
    return TextureFormatImageSizeMips(width, height, format, mipCount);
}

std::int64_t TextureFormatImageSizeAllMips(int width, int height, TextureFormat format)
{
    return TextureFormatImageSizeMips(width, height, format, TextureFormatMipLevels(width, height, 1));
}

std::int64_t TextureFormatMipLevelSize(int width, int height, TextureFormat format, int level)
{
    int shift = std::clamp(level, 0, 31);
    return TextureFormatCompressedSize(std::max(width >> shift, 1), std::max(height >> shift, 1),
                                       format);
}

int TextureFormatBlockSide(TextureFormat format)
{
    static constexpr int kAstcSides[6] = {4, 5, 6, 8, 10, 12};
    if (format >= 48 && format <= 59)
        return kAstcSides[(format - 48) % 6];
    return 4;
}

int TextureFormatBlockBytes(TextureFormat format)
{
    switch (format)
    {
    case 10:
    case 26:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
        return 8;
    default:
        return 16;
    }
}

void CopyBlockRowsPadded(TextureFormat format, const void* source, int sourceWidth,
                         int sourceHeight, void* destination, int destinationWidth,
                         int destinationHeight, bool clear)
{
    if (source == nullptr || destination == nullptr)
        return;
    const int side = TextureFormatBlockSide(format);
    const std::int64_t blockBytes = TextureFormatBlockBytes(format);
    const std::int64_t sourceRows = CeilDiv(std::max(sourceHeight, 0), side);
    const std::int64_t sourceRowBytes = CeilDiv(std::max(sourceWidth, 0), side) * blockBytes;
    const std::int64_t destinationRows = CeilDiv(std::max(destinationHeight, 0), side);
    const std::int64_t destinationRowBytes =
        CeilDiv(std::max(destinationWidth, 0), side) * blockBytes;
    const std::int64_t copiedRows = std::min(sourceRows, destinationRows);
    const std::int64_t copiedBytes = std::min(sourceRowBytes, destinationRowBytes);

    auto* to = static_cast<std::uint8_t*>(destination);
    const auto* from = static_cast<const std::uint8_t*>(source);
    for (std::int64_t row = 0; row < copiedRows; ++row)
    {
        std::uint8_t* line = to + row * destinationRowBytes;
        std::memcpy(line, from + row * sourceRowBytes, size_t(copiedBytes));
        if (clear)
            std::memset(line + copiedBytes, 0, size_t(destinationRowBytes - copiedBytes));
    }
    if (clear && destinationRows > copiedRows)
        std::memset(to + copiedRows * destinationRowBytes, 0,
                    size_t((destinationRows - copiedRows) * destinationRowBytes));
}

void WidenBlocksWithOpaqueAlpha(const void* source, int width, int height, void* destination,
                                int destinationWidth)
{
    if (source == nullptr || destination == nullptr)
        return;
    const std::int64_t rows = CeilDiv(std::max(height, 0), 4);
    const std::int64_t columns = CeilDiv(std::max(width, 0), 4);
    const std::int64_t destinationColumns = CeilDiv(std::max(destinationWidth, 0), 4);
    const std::int64_t written = std::min(columns, destinationColumns);
    const auto* from = static_cast<const std::uint8_t*>(source);
    auto* to = static_cast<std::uint8_t*>(destination);
    for (std::int64_t row = 0; row < rows; ++row)
    {
        const std::uint8_t* sourceRow = from + row * columns * 8;
        std::uint8_t* destinationRow = to + row * destinationColumns * 16;
        for (std::int64_t column = 0; column < written; ++column)
        {
            std::memset(destinationRow + column * 16, 0xFF, 8);
            std::memcpy(destinationRow + column * 16 + 8, sourceRow + column * 8, 8);
        }
    }
}

void PadImageEdges(const ImageView& image, int usedWidth, int usedHeight)
{
    const int pixelBytes = TextureFormatBytesPerPixel(image.format);
    if (image.data == nullptr || pixelBytes == 0 || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, image.width);
    usedHeight = std::min(usedHeight, image.height);
    for (int y = 0; y < usedHeight; ++y)
    {
        std::uint8_t* row = image.data + std::int64_t(y) * image.rowBytes;
        const std::uint8_t* last = row + std::int64_t(usedWidth - 1) * pixelBytes;
        for (int x = usedWidth; x < image.width; ++x)
            std::memcpy(row + std::int64_t(x) * pixelBytes, last, size_t(pixelBytes));
    }
    const std::uint8_t* lastRow = image.data + std::int64_t(usedHeight - 1) * image.rowBytes;
    const size_t rowLength = size_t(std::int64_t(image.width) * pixelBytes);
    for (int y = usedHeight; y < image.height; ++y)
        std::memcpy(image.data + std::int64_t(y) * image.rowBytes, lastRow, rowLength);
}
