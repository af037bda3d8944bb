#include "Runtime/Textures/AsyncUploadConversion.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureDecompression.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
struct Level
{
    std::uint8_t* data;
    int width;
    int height;
};

Level LevelOf(std::uint8_t* image, int width, int height, int format, int level)
{
    return {image + TextureFormatImageSizeMips(width, height, format, level),
            std::max(width >> level, 1), std::max(height >> level, 1)};
}

ImageView ViewOf(const Level& level, int format)
{
    ImageView view;
    view.Init(level.width, level.height, std::int32_t(TextureFormatRowBytes(level.width, format)),
              format, level.data);
    return view;
}

// The source level as an image blits can read: compressed data decoded into RGBA32 first.
bool ReadableLevel(const Level& level, int format, OwnedImage& decoded, ImageView& view)
{
    if (!TextureFormatIsCompressed(format))
    {
        view = ViewOf(level, format);
        return view.data != nullptr;
    }
    const int width = (level.width + 3) & ~3;
    const int height = (level.height + 3) & ~3;
    const int granularity = TextureFormatDecompressGranularity(format);
    decoded.Allocate(std::max(width, granularity), std::max(height, granularity), kTexFormatRGBA32);
    if (decoded.data == nullptr ||
        !DecompressTextureImage(format, kTexFormatRGBA32, level.width, level.height, level.data,
                                decoded.width, decoded.height, decoded.data))
        return false;
    view = decoded.SubView(0, 0, level.width, level.height);
    return true;
}
} // namespace

void ConvertStreamedImage(AsyncUploadCommand& command)
{
    const int width = command.dataWidth > 0 ? command.dataWidth : command.width;
    const int height = command.dataHeight > 0 ? command.dataHeight : command.height;
    if (width == 0 || height == 0 || command.data == nullptr)
        return;
    const int mipCount = std::max(command.MipCount(), 1);
    const bool padded = command.UsageMode() == 6;
    AsyncUploadImageLayout& a = command.layoutA;
    AsyncUploadImageLayout& b = command.layoutB;
    for (int image = 0; image < command.imageCount; ++image)
    {
        std::uint8_t* source = command.data + std::uint64_t(image) * command.imageSize;
        for (int level = 0; level < mipCount; ++level)
        {
            const Level from = LevelOf(source, width, height, command.format, level);
            OwnedImage decoded;
            ImageView view;
            const bool readable = ReadableLevel(from, command.format, decoded, view);
            if (!padded && b.data != nullptr && readable && image < b.imageCount)
            {
                const Level to = LevelOf(b.data + std::uint64_t(image) * b.imageSize, b.width,
                                         b.height, b.format, level);
                ViewOf(to, b.format).BlitFrom(view, false, kImageBlitBilinear);
            }
            if (a.data == nullptr || image >= a.imageCount)
                continue;
            const Level to = LevelOf(a.data + std::uint64_t(image) * a.imageSize, a.width, a.height,
                                     a.format, level);
            if (TextureFormatIsCompressed(a.format))
            {
                CopyBlockRowsPadded(a.format, from.data, from.width, from.height, to.data,
                                    to.width, to.height, true);
            }
            else if (readable)
            {
                const ImageView target = ViewOf(to, a.format);
                target.BlitFrom(view);
                PadImageEdges(target, std::min(from.width, to.width),
                              std::min(from.height, to.height));
            }
        }
    }
}

void FreeReplacementData(AsyncUploadCommand& command)
{
    if (command.replacementData != nullptr)
        LabelFree(command.replacementData, kMemTempJobAlloc);
    command.replacementData = nullptr;
}
