#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Textures/TextureFormat.h"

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

MetalTextureFormat TextureFormatToMetal(int textureFormat, bool sRGB)
{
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
    properties.usage = MTLTextureUsageRenderTarget | (samples > 1 ? 0 : MTLTextureUsageShaderRead);
    return MTLTexture::Create(device, properties);
}
