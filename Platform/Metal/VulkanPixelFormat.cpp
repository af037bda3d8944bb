#include "Platform/Metal/VulkanPixelFormat.h"

namespace
{
constexpr VkImageAspectFlags kColor = VK_IMAGE_ASPECT_COLOR_BIT;

VulkanPixelFormat Plain(VkFormat format, unsigned bytes, VkImageAspectFlags aspect = kColor)
{
    VulkanPixelFormat result;
    result.format = format;
    result.bytesPerPixel = bytes;
    result.aspect = aspect;
    result.imageAspects = aspect;
    return result;
}
VulkanPixelFormat Decoded(bool srgb, unsigned blockWidth, unsigned blockHeight, unsigned bytesPerBlock)
{
    VulkanPixelFormat result = Plain(srgb ? VK_FORMAT_R8G8B8A8_SRGB : VK_FORMAT_R8G8B8A8_UNORM, 4);
    result.blockWidth = blockWidth;
    result.blockHeight = blockHeight;
    result.bytesPerBlock = bytesPerBlock;
    return result;
}

// PVRTC (160-167: RGB 2 and 4 bits, RGBA 2 and 4 bits, each followed by its sRGB form), EAC and
// ETC2 (170-183) and square ASTC (186-218) blocks.
VulkanPixelFormat CompressedFormatOf(NSUInteger format)
{
    if (format >= 160 && format <= 167)
    {
        const bool twoBits = format == 160 || format == 161 || format == 164 || format == 165;
        return Decoded(format % 2 == 1, twoBits ? 8 : 4, 4, 8);
    }
    switch (format)
    {
    case 170: case 172: return Decoded(false, 4, 4, 8);    // EAC R11
    case 174: case 176: return Decoded(false, 4, 4, 16);   // EAC RG11
    case 178: case 179: return Decoded(format == 179, 4, 4, 16); // EAC RGBA8
    case 180: case 181: case 182: case 183: return Decoded(format % 2 == 1, 4, 4, 8); // ETC2
    default: break;
    }
    static const unsigned kAstcBlocks[][2] = {{186, 4}, {188, 5}, {190, 6}, {194, 8}, {198, 10}, {200, 12}};
    for (const auto& [srgbFormat, block] : kAstcBlocks)
        if (format == srgbFormat || format == srgbFormat + 18)
            return Decoded(format == srgbFormat, block, block, 16);
    return {};
}
} // namespace

// Metal names packed formats from the least significant bit, Vulkan from the most.
VulkanPixelFormat VulkanFormatOf(MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatA8Unorm:
    {
        VulkanPixelFormat alpha = Plain(VK_FORMAT_R8_UNORM, 1);
        alpha.swizzle = {VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO,
                         VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_R};
        return alpha;
    }
    case MTLPixelFormatR8Unorm: return Plain(VK_FORMAT_R8_UNORM, 1);
    case MTLPixelFormatR8Unorm_sRGB: return Plain(VK_FORMAT_R8_SRGB, 1);
    case MTLPixelFormatR16Unorm: return Plain(VK_FORMAT_R16_UNORM, 2);
    case MTLPixelFormatR16Float: return Plain(VK_FORMAT_R16_SFLOAT, 2);
    case MTLPixelFormatRG8Unorm: return Plain(VK_FORMAT_R8G8_UNORM, 2);
    case MTLPixelFormatRG8Unorm_sRGB: return Plain(VK_FORMAT_R8G8_SRGB, 2);
    case MTLPixelFormatB5G6R5Unorm: return Plain(VK_FORMAT_R5G6B5_UNORM_PACK16, 2);
    case MTLPixelFormatA1BGR5Unorm: return Plain(VK_FORMAT_R5G5B5A1_UNORM_PACK16, 2);
    case MTLPixelFormatABGR4Unorm: return Plain(VK_FORMAT_R4G4B4A4_UNORM_PACK16, 2);
    case MTLPixelFormatR32Uint: return Plain(VK_FORMAT_R32_UINT, 4);
    case MTLPixelFormatR32Float: return Plain(VK_FORMAT_R32_SFLOAT, 4);
    case MTLPixelFormatRG16Unorm: return Plain(VK_FORMAT_R16G16_UNORM, 4);
    case MTLPixelFormatRG16Float: return Plain(VK_FORMAT_R16G16_SFLOAT, 4);
    case MTLPixelFormatRGBA8Unorm: return Plain(VK_FORMAT_R8G8B8A8_UNORM, 4);
    case MTLPixelFormatRGBA8Unorm_sRGB: return Plain(VK_FORMAT_R8G8B8A8_SRGB, 4);
    case MTLPixelFormatBGRA8Unorm: return Plain(VK_FORMAT_B8G8R8A8_UNORM, 4);
    case MTLPixelFormatBGRA8Unorm_sRGB: return Plain(VK_FORMAT_B8G8R8A8_SRGB, 4);
    case MTLPixelFormatRGB10A2Unorm: return Plain(VK_FORMAT_A2B10G10R10_UNORM_PACK32, 4);
    case MTLPixelFormatRG11B10Float: return Plain(VK_FORMAT_B10G11R11_UFLOAT_PACK32, 4);
    case MTLPixelFormatRGB9E5Float: return Plain(VK_FORMAT_E5B9G9R9_UFLOAT_PACK32, 4);
    case MTLPixelFormatRG32Uint: return Plain(VK_FORMAT_R32G32_UINT, 8);
    case MTLPixelFormatRG32Float: return Plain(VK_FORMAT_R32G32_SFLOAT, 8);
    case MTLPixelFormatRGBA16Unorm: return Plain(VK_FORMAT_R16G16B16A16_UNORM, 8);
    case MTLPixelFormatRGBA16Uint: return Plain(VK_FORMAT_R16G16B16A16_UINT, 8);
    case MTLPixelFormatRGBA16Float: return Plain(VK_FORMAT_R16G16B16A16_SFLOAT, 8);
    case MTLPixelFormatRGBA32Uint: return Plain(VK_FORMAT_R32G32B32A32_UINT, 16);
    case MTLPixelFormatRGBA32Float: return Plain(VK_FORMAT_R32G32B32A32_SFLOAT, 16);
    case MTLPixelFormatGBGR422: return Plain(VK_FORMAT_G8B8G8R8_422_UNORM, 2);
    case MTLPixelFormatDepth32Float:
    {
        // With room for stencil: Vulkan renders depth and stencil of one image, and a pass that
        // pairs this texture with a separate stencil texture renders the stencil here.
        VulkanPixelFormat depth = Plain(VK_FORMAT_D32_SFLOAT_S8_UINT, 4, VK_IMAGE_ASPECT_DEPTH_BIT);
        depth.imageAspects = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
        return depth;
    }
    case MTLPixelFormatStencil8: return Plain(VK_FORMAT_S8_UINT, 1, VK_IMAGE_ASPECT_STENCIL_BIT);
    default: return CompressedFormatOf(format);
    }
}
