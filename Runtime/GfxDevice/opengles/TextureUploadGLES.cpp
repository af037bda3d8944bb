#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <algorithm>
#include <memory>

namespace
{
bool Supported(TextureFormat format)
{
    return GetGraphicsCaps().supportsTextureFormat[format];
}

std::int64_t ImageBytes(int width, int height, TextureFormat format)
{
    return TextureFormatCompressedSize(width, height, format);
}

bool IsArrayTarget(GLenum target)
{
    return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

} // namespace

TextureFormat SubstituteUploadFormatGLES(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (TextureFormatNeedsDecompression(format))
        return format == 24 && Supported(kTexFormatRGBAHalf) ? kTexFormatRGBAHalf
                                                             : kTexFormatRGBA32;
    if (format == kTexFormatAlpha8 && !caps.gles.isESForFormats && caps.gles.textureSwizzleMode != 2)
        return kTexFormatRGBA32;
    switch (format)
    {
    case kTexFormatARGB4444: return kTexFormatRGBA4444;
    case kTexFormatARGB32: return kTexFormatRGBA32;
    case kTexFormatBGR24: return kTexFormatRGB24;
    case kTexFormatARGBFloat:
        if (Supported(kTexFormatARGBFloat))
            return kTexFormatARGBFloat;
        return Supported(kTexFormatRGBAFloat) ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    case kTexFormatBGRA32:
        return Supported(kTexFormatBGRA32) ? kTexFormatBGRA32 : kTexFormatRGBA32;
    default: return format;
    }
}

void ConvertPixelsGLES(TextureFormat sourceFormat, TextureFormat destinationFormat, int width,
                       int height, int slices, const std::uint8_t* source,
                       std::uint8_t* destination)
{
    const auto sourceRow = std::int32_t(TextureFormatRowBytes(width, sourceFormat));
    const auto destinationRow = std::int32_t(TextureFormatRowBytes(width, destinationFormat));
    for (int slice = 0; slice < slices; ++slice)
    {
        ImageView from;
        from.Init(width, height, sourceRow, sourceFormat, const_cast<std::uint8_t*>(source));
        ImageView to;
        to.Init(width, height, destinationRow, destinationFormat, destination);
        to.BlitFrom(from);
        source += std::int64_t(sourceRow) * height;
        destination += std::int64_t(destinationRow) * height;
    }
}

std::int64_t UploadTextureLevelsGLES(CallLayerGLES& layer, TextureGLES& record,
                                     TextureFormat format, const std::uint8_t* data,
                                     std::int64_t layerStride, int width, int height, int depth,
                                     int mipCount, bool sRGB)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TranslationGLES& translation = layer.Translation();
    const GLenum target = record.target;
    BindOnUnitZero(layer, record.name, target);

    if (caps.gles.textureSwizzleMode == 2 &&
        (format == kTexFormatAlpha8 || format == kTexFormatBGR24 || format == kTexFormatR16 ||
         format == kTexFormatBGRA32))
        ApplySwizzle(layer, target,
                     int(translation.GetGLFormatDesc(translation.TextureFormatToGLFormat(format, sRGB))
                             .swizzle));

    const TextureFormat uploaded = SubstituteUploadFormatGLES(format);
    const GLFormatGLES row = translation.TextureFormatToGLFormat(uploaded, sRGB);
    record.format = row;
    record.width = width;
    record.height = height;
    record.depth = depth;
    const bool decompress = TextureFormatNeedsDecompression(format);
    if (decompress)
        PrintDecompressionWarning(format);

    const GLFormatDesc& desc = translation.GetGLFormatDesc(row);
    if (IsArrayTarget(target) || (desc.flags & kGLFormatImmutable))
        mipCount = AllocateTextureStorage(layer, record.name, target, row, mipCount, width, height,
                                          depth);
    record.mipCount = mipCount;

    std::unique_ptr<std::uint8_t[]> buffer;
    if (decompress || uploaded != format)
    {
        const std::int64_t size =
            ImageBytes(width, height, uploaded) * (target == GL_TEXTURE_3D ? depth : 1);
        if (size > 0)
            buffer.reset(new std::uint8_t[std::size_t(size)]());
    }

    int images = 1;
    int imageDepth = depth;
    if (target == GL_TEXTURE_CUBE_MAP)
    {
        images = 6;
        imageDepth = 1;
        record.depth = 6;
    }
    else if (IsArrayTarget(target))
    {
        images = depth;
        imageDepth = 1;
    }

    std::int64_t total = 0;
    for (int image = 0; image < images; ++image)
    {
        const std::uint8_t* source = data != nullptr ? data + layerStride * image : nullptr;
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            const int d = std::max(imageDepth >> level, 1);
            const std::int64_t sourceBytes = d * ImageBytes(w, h, format);
            const void* pixels = source;
            if (source != nullptr && buffer != nullptr)
            {
                if (!decompress)
                {
                    ConvertPixelsGLES(format, uploaded, w, h, d, source, buffer.get());
                }
                else
                {
                    // Each slice is decoded at the level's own size.
                    const std::int64_t sliceIn = ImageBytes(w, h, format);
                    const std::int64_t sliceOut = ImageBytes(w, h, uploaded);
                    for (int slice = 0; slice < d; ++slice)
                        DecompressTextureImage(format, uploaded, w, h, source + slice * sliceIn, w,
                                               h, buffer.get() + slice * sliceOut);
                }
                pixels = buffer.get();
            }
            UploadTextureImage(layer, record.name, target, image, row, level, w, h, d,
                               int(sourceBytes), pixels);
            if (source != nullptr)
                source += sourceBytes;
            total += d * ImageBytes(w, h, uploaded);
        }
    }
    return total;
}

void UploadTextureRectGLES(CallLayerGLES& layer, std::uint32_t name, TextureFormat format,
                           const std::uint8_t* data, int mipLevel, int x, int y, int width,
                           int height, bool sRGB)
{
    const TranslationGLES& translation = layer.Translation();
    BindOnUnitZero(layer, name, GL_TEXTURE_2D);
    const TextureFormat uploaded = SubstituteUploadFormatGLES(format);
    if (uploaded == format)
    {
        UploadTextureSubImage(layer, name, GL_TEXTURE_2D,
                              translation.TextureFormatToGLFormat(format, sRGB), mipLevel, x, y, 0,
                              width, height, 1, int(ImageBytes(width, height, format)), data);
        return;
    }
    const int minimum = TextureFormatDecompressGranularity(format);
    const std::int64_t size =
        ImageBytes(std::max(width, minimum), std::max(height, minimum), uploaded);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[std::size_t(std::max<std::int64_t>(size, 1))]());
    ConvertPixelsGLES(format, uploaded, width, height, 1, data, buffer.get());
    UploadTextureSubImage(layer, name, GL_TEXTURE_2D,
                          translation.TextureFormatToGLFormat(uploaded, sRGB), mipLevel, x, y, 0,
                          width, height, 1, int(size), buffer.get());
}
