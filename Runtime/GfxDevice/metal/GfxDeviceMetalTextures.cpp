// Textures, their uploads, samplers and copies.
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

#include <algorithm>
#include <cstdio>

TextureMetal* GfxDeviceMetal::FindTexture(TextureID texture) const
{
    const auto found = m_Textures.find(texture);
    return found != m_Textures.end() ? found->second.get() : nullptr;
}

TextureMetal& GfxDeviceMetal::TextureRecord(TextureID texture)
{
    std::unique_ptr<TextureMetal>& record = m_Textures[texture];
    if (record == nullptr)
    {
        record = std::make_unique<TextureMetal>();
        TextureIdMap::Initialize();
        TextureIdMap::Register(texture, record.get());
    }
    return *record;
}

void* GfxDeviceMetal::NativeTextureHandle(TextureID texture) const
{
    const TextureMetal* record = FindTexture(texture);
    return record != nullptr ? record->texture : nullptr;
}

void GfxDeviceMetal::ApplySamplerSettings(TextureID texture, TextureDimension, const GfxSamplerSettings& settings)
{
    if (TextureMetal* record = FindTexture(texture))
    {
        record->sampler = settings;
        m_TexturesDirty = true;
    }
}

MTLTexture* GfxDeviceMetal::MakeTexture(TextureID id, int type, int format, int width, int height, int depth,
                                        int mipCount, int arrayLength, TextureDimension dimension)
{
    const MetalTextureFormat metal = TextureFormatToMetal(format, false);
    if (metal.pixelFormat == MTLPixelFormatInvalid)
    {
        char message[128];
        std::snprintf(message, sizeof message, "Metal: texture format %d is not supported", format);
        ErrorString(static_cast<const char*>(message));
        return nullptr;
    }
    MTLTextureProperties properties;
    properties.textureType = static_cast<MTLTextureType>(type);
    properties.pixelFormat = metal.pixelFormat;
    properties.width = static_cast<NSUInteger>(width);
    properties.height = static_cast<NSUInteger>(height);
    properties.depth = static_cast<NSUInteger>(depth);
    properties.mipmapLevelCount = static_cast<NSUInteger>(mipCount);
    properties.arrayLength = static_cast<NSUInteger>(arrayLength);
    MTLTexture* texture = MTLTexture::Create(m_Metal, properties);
    if (texture == nullptr)
    {
        ErrorString("Metal: could not create a texture; it is not drawn");
        return nullptr;
    }
    TextureMetal& record = TextureRecord(id);
    if (!record.borrowed)
        Release(record.texture);
    record.texture = texture;
    record.dimension = dimension;
    record.borrowed = false;
    m_TexturesDirty = true;
    return texture;
}

void GfxDeviceMetal::LoadLevels(TextureID id, TextureDimension dimension, const TextureUploadDesc& upload,
                                int faces)
{
    const MetalTextureFormat format = TextureFormatToMetal(upload.format, upload.colorSpace == 1);
    if (upload.width <= 0 || upload.height <= 0 || upload.depth <= 0 || upload.mipCount <= 0 ||
        upload.width > 16384 || upload.height > 16384 || upload.depth > 2048 || upload.mipCount > 15)
    {
        ErrorString("Metal: texture upload with an invalid size or level count");
        return;
    }
    const int type = dimension == kTexDimCube      ? MTLTextureTypeCube
                     : dimension == kTexDim3D      ? MTLTextureType3D
                     : dimension == kTexDim2DArray ? MTLTextureType2DArray
                                                   : MTLTextureType2D;
    const int depth = dimension == kTexDim3D ? upload.depth : 1;
    const int slices = dimension == kTexDim2DArray ? upload.depth : 1;
    MTLTexture* texture = MakeTexture(id, type, upload.format, upload.width, upload.height, depth, upload.mipCount,
                                      slices, dimension);
    if (texture == nullptr || upload.data == nullptr)
        return;
    // Levels follow each other; per level the faces or slices follow each other.
    std::size_t position = 0;
    std::vector<std::uint8_t> converted;
    for (int level = 0; level < upload.mipCount; ++level)
    {
        const int width = std::max(1, upload.width >> level);
        const int height = std::max(1, upload.height >> level);
        const int levelDepth = std::max(1, depth >> level);
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                   static_cast<std::size_t>(levelDepth);
        const bool blocks = format.bytesPerBlock > 0;
        const std::size_t bytes =
            blocks ? static_cast<std::size_t>(TextureFormatCompressedSize(width, height, upload.format)) *
                         static_cast<std::size_t>(levelDepth)
                   : pixels * static_cast<std::size_t>(format.sourceBytesPerPixel);
        // PVRTC levels hold at least two blocks across.
        const int blocksAcross = std::max((width + format.blockWidth - 1) / std::max(format.blockWidth, 1),
                                          upload.format >= kTexFormatPVRTC_RGB2 && upload.format <= kTexFormatPVRTC_RGBA4 ? 2 : 1);
        const auto rowBytes = static_cast<NSUInteger>(
            blocks ? blocksAcross * format.bytesPerBlock : width * format.bytesPerPixel);
        for (int element = 0; element < std::max(faces, slices); ++element)
        {
            if (position + bytes > upload.dataSize)
            {
                ErrorString("Metal: texture data ends before its last level");
                return;
            }
            const std::uint8_t* source = upload.data + position;
            if (!blocks)
            {
                ConvertPixelsForMetal(upload.format, source, pixels, converted);
                source = converted.data();
            }
            texture->replaceRegion({{0, 0, 0},
                                    {static_cast<NSUInteger>(width), static_cast<NSUInteger>(height),
                                     static_cast<NSUInteger>(levelDepth)}},
                                   static_cast<NSUInteger>(level), static_cast<NSUInteger>(element), source,
                                   rowBytes, blocks ? bytes / static_cast<std::size_t>(levelDepth)
                                                    : rowBytes * static_cast<NSUInteger>(height));
            position += bytes;
        }
    }
}

void GfxDeviceMetal::LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadLevels(texture, kTexDim2D, upload, 1);
}

void GfxDeviceMetal::LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload)
{
    LoadLevels(texture, kTexDimCube, upload, 6);
}

void GfxDeviceMetal::LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadLevels(texture, kTexDim3D, upload, 1);
}

void GfxDeviceMetal::LoadTexture2DArrayLevels(TextureID texture, const TextureUploadDesc& upload)
{
    LoadLevels(texture, kTexDim2DArray, upload, 1);
}

void GfxDeviceMetal::UploadTextureSubRect(TextureID id, int mipLevel, const RectInt& rect,
                                          const TextureUploadDesc& upload)
{
    TextureMetal* record = FindTexture(id);
    if (record == nullptr || record->texture == nullptr || upload.data == nullptr)
        return;
    const MetalTextureFormat format = TextureFormatToMetal(upload.format, upload.colorSpace == 1);
    MTLTexture* texture = record->texture;
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, rect.width)) *
                               static_cast<std::size_t>(std::max(0, rect.height));
    const MTLRegion region = MTLRegionMake2D(static_cast<NSUInteger>(std::max(0, rect.x)),
                                             static_cast<NSUInteger>(std::max(0, rect.y)),
                                             static_cast<NSUInteger>(std::max(0, rect.width)),
                                             static_cast<NSUInteger>(std::max(0, rect.height)));
    if (pixels == 0 || rect.x < 0 || rect.y < 0 || mipLevel < 0 ||
        format.pixelFormat != texture->pixelFormat() ||
        pixels * static_cast<std::size_t>(format.sourceBytesPerPixel) > upload.dataSize ||
        !texture->Contains(region, static_cast<NSUInteger>(mipLevel), 0))
    {
        ErrorString("Metal: texture region upload outside the texture or of another format");
        return;
    }
    std::vector<std::uint8_t> converted;
    ConvertPixelsForMetal(upload.format, upload.data, pixels, converted);
    texture->replaceRegion(region, static_cast<NSUInteger>(mipLevel), converted.data(),
                           static_cast<NSUInteger>(rect.width) * static_cast<NSUInteger>(format.bytesPerPixel));
}

void GfxDeviceMetal::DropTexture(TextureID id)
{
    const auto found = m_Textures.find(id);
    if (found == m_Textures.end())
        return;
    for (StageBinding& binding : m_Stages)
        for (int unit = 0; unit < 32; ++unit)
            if (binding.textures[unit].texture == id)
                binding.textureMask &= ~(1u << unit);
    if (TextureIdMap::IsInitialized() && TextureIdMap::Query(id) == found->second.get())
        TextureIdMap::Unregister(id);
    if (!found->second->borrowed)
        Release(found->second->texture);
    m_Textures.erase(found);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, const RectInt& sourceRect,
                                       TextureID destination, int destinationElement, int destinationMip,
                                       int destinationX, int destinationY)
{
    TextureMetal* from = FindTexture(source);
    TextureMetal* to = FindTexture(destination);
    if (from == nullptr || to == nullptr || from->texture == nullptr || to->texture == nullptr ||
        sourceRect.width <= 0 || sourceRect.height <= 0 || sourceRect.x < 0 || sourceRect.y < 0 ||
        destinationX < 0 || destinationY < 0 || sourceElement < 0 || destinationElement < 0 || sourceMip < 0 ||
        destinationMip < 0)
        return;
    if (from->texture->pixelFormat() != to->texture->pixelFormat())
    {
        ErrorString("Metal: textures of different pixel formats cannot be copied");
        return;
    }
    EndEncoding();
    AutoreleasePool pool;
    MTLBlitCommandEncoder* blit = EnsureCommandBuffer()->blitCommandEncoder();
    if (blit == nullptr)
        return;
    blit->copyFromTexture(from->texture, static_cast<NSUInteger>(sourceElement), static_cast<NSUInteger>(sourceMip),
                          {static_cast<NSUInteger>(sourceRect.x), static_cast<NSUInteger>(sourceRect.y), 0},
                          {static_cast<NSUInteger>(sourceRect.width), static_cast<NSUInteger>(sourceRect.height), 1},
                          to->texture, static_cast<NSUInteger>(destinationElement),
                          static_cast<NSUInteger>(destinationMip),
                          {static_cast<NSUInteger>(destinationX), static_cast<NSUInteger>(destinationY), 0});
    blit->endEncoding();
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                        int destinationElement, int destinationMip)
{
    const TextureMetal* from = FindTexture(source);
    if (from == nullptr || from->texture == nullptr)
        return;
    const int width = std::max(1, static_cast<int>(from->texture->width()) >> std::max(0, sourceMip));
    const int height = std::max(1, static_cast<int>(from->texture->height()) >> std::max(0, sourceMip));
    CopyTextureRegion(source, sourceElement, sourceMip, {0, 0, width, height}, destination, destinationElement,
                      destinationMip, 0, 0);
}

void GfxDeviceMetal::CopyTextureWhole(TextureID source, TextureID destination)
{
    const TextureMetal* from = FindTexture(source);
    const TextureMetal* to = FindTexture(destination);
    if (from == nullptr || to == nullptr || from->texture == nullptr || to->texture == nullptr)
        return;
    const NSUInteger levels = std::min(from->texture->mipmapLevelCount(), to->texture->mipmapLevelCount());
    const NSUInteger slices = from->dimension == kTexDimCube ? 6 : std::min(from->texture->arrayLength(), to->texture->arrayLength());
    for (NSUInteger slice = 0; slice < slices; ++slice)
        for (NSUInteger level = 0; level < levels; ++level)
            CopyTextureElement(source, static_cast<int>(slice), static_cast<int>(level), destination,
                               static_cast<int>(slice), static_cast<int>(level));
}
