#pragma once

// How the layer stores each pixel format in Vulkan. Included only by the layer's sources.

#include "Platform/Metal/MTLTypes.h"

#include <vulkan/vulkan.h>

struct VulkanPixelFormat
{
    VkFormat format = VK_FORMAT_UNDEFINED;
    unsigned bytesPerPixel = 0;
    VkImageAspectFlags aspect = 0;       // what copies and sampling see
    VkImageAspectFlags imageAspects = 0; // all the image holds
    // Components as the format's readers see them (A8 is stored as one red channel).
    VkComponentMapping swizzle{};
    // Compressed formats that the driver cannot sample are stored decoded, four bytes a pixel;
    // their data arrives in blocks of this size.
    unsigned blockWidth = 1;
    unsigned blockHeight = 1;
    unsigned bytesPerBlock = 0; // 0: not a compressed format
};

// The Vulkan form of `format`; format UNDEFINED when the layer has none.
VulkanPixelFormat VulkanFormatOf(MTLPixelFormat format);
