#include "Runtime/Textures/RenderTextureFormat.h"

#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr int kColorBytes[kRenderTextureFormatLast + 1] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8,
                                                           4, 4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2};
constexpr int kDepthBytes[3] = {0, 2, 4};
} // namespace

bool RenderTextureFormatIsDepth(int code)
{
    return code == kRenderTextureFormatDepth || code == kRenderTextureFormatShadowMap;
}

bool RenderTextureFormatIsFloatingPoint(int code)
{
    switch (code)
    {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14: case 15: case 22:
        return true;
    default:
        return false;
    }
}

void RestrictRenderTextureFilter(int* filterMode, int code)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool filterable = true;
    switch (code)
    {
    case 1:
        filterable = caps.hasHalfFloatFilter && caps.hasDepthTextureFilter;
        break;
    case 2: case 3: case 13: case 15:
        filterable = caps.hasHalfFloatFilter;
        break;
    case 11: case 12: case 14:
        filterable = caps.hasFloatFilter;
        break;
    default:
        break;
    }
    if (!filterable)
        *filterMode = 0;
}

int RenderTextureFormatBytesPerPixel(int code)
{
    return code >= 0 && code <= kRenderTextureFormatLast ? kColorBytes[code] : 0;
}

int DepthBufferFormatBytesPerPixel(int depthFormat)
{
    return depthFormat >= 0 && depthFormat <= 2 ? kDepthBytes[depthFormat] : 0;
}

std::uint64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat,
                                          int depthFormat, int dimension, bool mips)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool nativeDepth = (colorFormat == kRenderTextureFormatDepth && caps.hasNativeDepthTexture) ||
                             (colorFormat == kRenderTextureFormatShadowMap && caps.hasNativeShadowMap);
    const std::uint64_t bpp = nativeDepth ? 0 : std::uint64_t(RenderTextureFormatBytesPerPixel(colorFormat));
    const std::uint64_t pixels = std::uint64_t(std::uint32_t(width) * std::uint32_t(height));
    std::uint64_t size = pixels * bpp;
    if (dimension == 3 || dimension == 5 || dimension == 6)
        size *= std::uint64_t(volumeDepth > 0 ? volumeDepth : 0);
    else if (dimension == 4)
        size *= 6;
    if (mips && caps.hasMipMapRenderTextures)
        size += size / 3;
    return size + pixels * std::uint64_t(DepthBufferFormatBytesPerPixel(depthFormat));
}
