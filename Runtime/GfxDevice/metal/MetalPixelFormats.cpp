#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Textures/TextureDecompression.h"
#include "Runtime/Textures/TextureFormat.h"

#include <cstring>

MTLPixelFormat RenderTextureFormatToMetal(int renderTextureFormat)
{
    switch (renderTextureFormat)
    {
    case kRTFormatARGBHalf:
        return MTLPixelFormatRGBA16Float;
    case 3: // shadow map colour: never a colour target here
    case kRTFormatARGB32:
    default:
        return MTLPixelFormatRGBA8Unorm;
    }
}

namespace
{
MetalTextureFormat Blocks(unsigned pixelFormat, int blockWidth, int bytesPerBlock)
{
    MetalTextureFormat format;
    format.pixelFormat = static_cast<MTLPixelFormat>(pixelFormat);
    format.blockWidth = blockWidth;
    format.bytesPerBlock = bytesPerBlock;
    return format;
}

// Texture formats 48 to 53 (and with alpha 54 to 59): ASTC blocks of these sides.
constexpr int kAstcSides[6] = {4, 5, 6, 8, 10, 12};
// Their Metal sRGB forms; the linear forms follow 18 later.
constexpr unsigned kAstcMetalSRGB[6] = {186, 188, 190, 194, 198, 200};
constexpr unsigned kAstcLinearOffset = 18;

MetalTextureFormat CompressedToMetal(int textureFormat, bool sRGB)
{
    const unsigned srgb = sRGB ? 1 : 0;
    switch (textureFormat)
    {
    case kTexFormatPVRTC_RGB2: return Blocks(160 + srgb, 8, 8);
    case kTexFormatPVRTC_RGBA2: return Blocks(164 + srgb, 8, 8);
    case kTexFormatPVRTC_RGB4: return Blocks(162 + srgb, 4, 8);
    case kTexFormatPVRTC_RGBA4: return Blocks(166 + srgb, 4, 8);
    case kTexFormatETC2RGB: return Blocks(180 + srgb, 4, 8);
    case kTexFormatETC2RGBA1: return Blocks(182 + srgb, 4, 8);
    case kTexFormatETC2RGBA8: return Blocks(178 + srgb, 4, 16);
    default: break;
    }
    if (textureFormat >= 48 && textureFormat <= 59)
    {
        const int index = (textureFormat - 48) % 6;
        return Blocks(kAstcMetalSRGB[index] + (sRGB ? 0 : kAstcLinearOffset), kAstcSides[index], 16);
    }
    return {};
}
} // namespace

int CompressedTextureFormatOfMetal(unsigned pixelFormat)
{
    switch (pixelFormat)
    {
    case 160: case 161: return kTexFormatPVRTC_RGB2;
    case 162: case 163: return kTexFormatPVRTC_RGB4;
    case 164: case 165: return kTexFormatPVRTC_RGBA2;
    case 166: case 167: return kTexFormatPVRTC_RGBA4;
    case 178: case 179: return kTexFormatETC2RGBA8;
    case 180: case 181: return kTexFormatETC2RGB;
    case 182: case 183: return kTexFormatETC2RGBA1;
    default: break;
    }
    for (int index = 0; index < 6; ++index)
        if (pixelFormat == kAstcMetalSRGB[index] || pixelFormat == kAstcMetalSRGB[index] + kAstcLinearOffset)
            return 54 + index; // decoded the same with or without alpha
    return -1;
}

bool DecodeMetalTextureBlocks(unsigned pixelFormat, const void* blocks, std::size_t bytesPerRow, unsigned width,
                              unsigned height, unsigned char* rgba)
{
    const int format = CompressedTextureFormatOfMetal(pixelFormat);
    if (format < 0 || blocks == nullptr)
        return false;
    const MetalTextureFormat metal = CompressedToMetal(format, false);
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    // The decoders read tightly packed block rows; PVRTC images are one Morton-ordered run.
    const bool pvrtc = format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
    const std::size_t tightRow = static_cast<std::size_t>((w + metal.blockWidth - 1) / metal.blockWidth) *
                                 static_cast<std::size_t>(metal.bytesPerBlock);
    std::vector<std::uint8_t> packed;
    if (!pvrtc && bytesPerRow != tightRow)
    {
        const int rows = (h + metal.blockWidth - 1) / metal.blockWidth;
        packed.resize(tightRow * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            std::memcpy(packed.data() + tightRow * static_cast<std::size_t>(row),
                        static_cast<const std::uint8_t*>(blocks) + bytesPerRow * static_cast<std::size_t>(row),
                        tightRow);
        blocks = packed.data();
    }
    return DecompressTextureImage(format, kTexFormatRGBA32, w, h, blocks, w, h, rgba);
}

MetalTextureFormat TextureFormatToMetal(int textureFormat, bool sRGB)
{
    if (IsBlockCompressedTextureFormat(textureFormat))
        return CompressedToMetal(textureFormat, sRGB);
    const MTLPixelFormat rgba = sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
    switch (textureFormat)
    {
    case kTexFormatAlpha8:
        return {MTLPixelFormatA8Unorm, 1, 1};
    case kTexFormatR8:
        return {MTLPixelFormatR8Unorm, 1, 1};
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return {rgba, 3, 4};
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return {rgba, 4, 4};
    case kTexFormatBGRA32:
        return {sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm, 4, 4};
    case kTexFormatRHalf:
        return {MTLPixelFormatR16Float, 2, 2};
    case kTexFormatRGHalf:
        return {MTLPixelFormatRG16Float, 4, 4};
    case kTexFormatRGBAHalf:
        return {MTLPixelFormatRGBA16Float, 8, 8};
    case kTexFormatRFloat:
        return {MTLPixelFormatR32Float, 4, 4};
    case kTexFormatRGFloat:
        return {MTLPixelFormatRG32Float, 8, 8};
    case kTexFormatRGBAFloat:
        return {MTLPixelFormatRGBA32Float, 16, 16};
    case kTexFormatR16:
        return {MTLPixelFormatR16Unorm, 2, 2};
    case kTexFormatRG16:
        return {MTLPixelFormatRG8Unorm, 2, 2};
    default:
        return {};
    }
}

void ConvertPixelsForMetal(int textureFormat, const std::uint8_t* source, std::size_t pixels,
                           std::vector<std::uint8_t>& destination)
{
    switch (textureFormat)
    {
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    {
        const bool swap = textureFormat == kTexFormatBGR24;
        destination.resize(pixels * 4);
        for (std::size_t i = 0; i < pixels; ++i)
        {
            destination[i * 4 + 0] = source[i * 3 + (swap ? 2 : 0)];
            destination[i * 4 + 1] = source[i * 3 + 1];
            destination[i * 4 + 2] = source[i * 3 + (swap ? 0 : 2)];
            destination[i * 4 + 3] = 255;
        }
        return;
    }
    case kTexFormatARGB32:
        destination.resize(pixels * 4);
        for (std::size_t i = 0; i < pixels; ++i)
        {
            destination[i * 4 + 0] = source[i * 4 + 1];
            destination[i * 4 + 1] = source[i * 4 + 2];
            destination[i * 4 + 2] = source[i * 4 + 3];
            destination[i * 4 + 3] = source[i * 4 + 0];
        }
        return;
    default:
    {
        const MetalTextureFormat format = TextureFormatToMetal(textureFormat, false);
        destination.assign(source, source + pixels * static_cast<std::size_t>(format.bytesPerPixel));
        return;
    }
    }
}

MTLTexture* MakeDepthTexture(MTLDevice* device, int width, int height, int samples)
{
    MTLTextureProperties properties;
    properties.pixelFormat = MTLPixelFormatDepth32Float;
    properties.width = static_cast<NSUInteger>(width);
    properties.height = static_cast<NSUInteger>(height);
    properties.sampleCount = static_cast<NSUInteger>(samples);
    properties.textureType = samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
    properties.usage = MTLTextureUsageRenderTarget;
    if (samples <= 1)
        properties.usage |= MTLTextureUsageShaderRead;
    return MTLTexture::Create(device, properties);
}
