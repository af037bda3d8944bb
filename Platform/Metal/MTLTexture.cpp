#include "Platform/Metal/MTLTexture.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/VulkanDevice.h"
#include "Platform/Metal/MetalLayerSettings.h"
#include "Platform/Metal/VulkanPixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
std::atomic<MetalTextureDecoder> g_Decoder{nullptr};

NSUInteger FullMipCount(NSUInteger width, NSUInteger height)
{
    NSUInteger levels = 1;
    for (NSUInteger size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

bool IsCube(MTLTextureType type)
{
    return type == MTLTextureTypeCube;
}

uint32_t VulkanLayers(const MTLTextureProperties& properties)
{
    const uint32_t faces = IsCube(properties.textureType) ? 6 : 1;
    return static_cast<uint32_t>(std::max<NSUInteger>(properties.arrayLength, 1)) * faces;
}

VkImageUsageFlags UsesFor(VkFormatFeatureFlags features)
{
    VkImageUsageFlags usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                              VK_IMAGE_USAGE_SAMPLED_BIT;
    if (features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT)
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (features & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT)
        usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    if (features & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT)
        usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    return usage;
}

bool RegionFits(const MTLTextureProperties& texture, MTLRegion region, NSUInteger level,
                NSUInteger slice)
{
    if (level >= texture.mipmapLevelCount || slice >= VulkanLayers(texture))
        return false;
    const NSUInteger width = std::max<NSUInteger>(texture.width >> level, 1);
    const NSUInteger height = std::max<NSUInteger>(texture.height >> level, 1);
    const NSUInteger depth = std::max<NSUInteger>(texture.depth >> level, 1);
    return region.size.width && region.size.height && region.size.depth &&
           region.origin.x + region.size.width <= width &&
           region.origin.y + region.size.height <= height &&
           region.origin.z + region.size.depth <= depth;
}
} // namespace

MTLTextureDescriptor* MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
    MTLPixelFormat format, NSUInteger width, NSUInteger height, bool mipmapped)
{
    auto* descriptor = new MTLTextureDescriptor();
    descriptor->pixelFormat = format;
    descriptor->width = width;
    descriptor->height = height;
    descriptor->mipmapLevelCount = mipmapped ? FullMipCount(width, height) : 1;
    return Autorelease(descriptor);
}

bool MTLTextureDescriptor::respondsToSelector(const char* selector) const
{
    static const char* const kProperties[] = {"textureType", "pixelFormat", "width", "height",
                                              "depth", "mipmapLevelCount", "arrayLength",
                                              "sampleCount", "usage", "resourceOptions"};
    for (const char* known : kProperties)
        if (std::strcmp(known, selector) == 0)
            return true;
    return false;
}

MTLTexture* MTLTexture::Create(MTLDevice* device, const MTLTextureProperties& descriptor)
{
    if (!device)
        return nullptr;
    auto* texture = new MTLTexture(device, descriptor);
    if (!texture->Init())
    {
        texture->release();
        return nullptr;
    }
    return texture;
}

MTLTexture::MTLTexture(MTLDevice* device, const MTLTextureProperties& descriptor)
    : m_Device(Retain(device)), m_Descriptor(descriptor)
{
}

bool MTLTexture::Init()
{
    const VulkanPixelFormat format = VulkanFormatOf(m_Descriptor.pixelFormat);
    VulkanDevice& vulkan = m_Device->Vulkan();
    VkFormatProperties support{};
    if (format.format != VK_FORMAT_UNDEFINED)
        vkGetPhysicalDeviceFormatProperties(vulkan.Physical(), format.format, &support);
    const VkFormatFeatureFlags features = support.optimalTilingFeatures;
    if (!(features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT))
    {
        ReportMetalLayerFailure("pixel format " + std::to_string(m_Descriptor.pixelFormat) +
                                " is not supported by the device");
        return false;
    }
    if (m_Descriptor.width == 0 || m_Descriptor.height == 0 || m_Descriptor.depth == 0 ||
        m_Descriptor.mipmapLevelCount == 0 ||
        m_Descriptor.mipmapLevelCount > FullMipCount(std::max(m_Descriptor.width, m_Descriptor.depth),
                                                     m_Descriptor.height))
    {
        ReportMetalLayerFailure("a texture of " + std::to_string(m_Descriptor.width) + " x " +
                                std::to_string(m_Descriptor.height) + " x " +
                                std::to_string(m_Descriptor.depth) + " with " +
                                std::to_string(m_Descriptor.mipmapLevelCount) +
                                " levels cannot be made");
        return false;
    }
    m_Aspect = format.aspect;
    m_ImageAspects = format.imageAspects;
    m_BytesPerPixel = format.bytesPerPixel;
    m_BlockWidth = format.blockWidth;
    m_BlockHeight = format.blockHeight;
    m_BytesPerBlock = format.bytesPerBlock;

    auto info = VkInfo<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = m_Descriptor.textureType == MTLTextureType3D ? VK_IMAGE_TYPE_3D
                     : (m_Descriptor.textureType == MTLTextureType1D ||
                        m_Descriptor.textureType == MTLTextureType1DArray)
                         ? VK_IMAGE_TYPE_1D
                         : VK_IMAGE_TYPE_2D;
    info.flags = IsCube(m_Descriptor.textureType) ? VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT : 0;
    // Colour images may be viewed through other formats of their size.
    if (m_Aspect == VK_IMAGE_ASPECT_COLOR_BIT)
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    info.format = format.format;
    info.extent = {static_cast<uint32_t>(m_Descriptor.width),
                   static_cast<uint32_t>(m_Descriptor.height),
                   static_cast<uint32_t>(m_Descriptor.depth)};
    info.mipLevels = static_cast<uint32_t>(m_Descriptor.mipmapLevelCount);
    info.arrayLayers = VulkanLayers(m_Descriptor);
    info.samples = static_cast<VkSampleCountFlagBits>(m_Descriptor.sampleCount);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = UsesFor(features);
    if (m_Descriptor.sampleCount > 1)
        info.usage &= ~VK_IMAGE_USAGE_STORAGE_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    m_ImageUsage = info.usage;
    VkImage image = VK_NULL_HANDLE;
    if (vkCreateImage(vulkan.Device(), &info, nullptr, &image) != VK_SUCCESS)
    {
        ReportMetalLayerFailure("the device refused a texture of pixel format " +
                                std::to_string(m_Descriptor.pixelFormat));
        return false;
    }
    m_Image = image;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vulkan.Device(), image, &requirements);
    VkDeviceMemory memory = vulkan.Allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!memory)
    {
        ReportMetalLayerFailure("no device memory for a texture of " +
                                std::to_string(requirements.size) + " bytes");
        return false;
    }
    m_Memory = memory;
    m_MemorySize = requirements.size;
    vkBindImageMemory(vulkan.Device(), image, memory, 0);

    // Every texture lives in the general layout, which every use of it accepts.
    return vulkan.RunAndWait([&](VkCommandBuffer commands) {
        auto barrier = VkInfo<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {m_ImageAspects, 0, VK_REMAINING_MIP_LEVELS, 0,
                                    VK_REMAINING_ARRAY_LAYERS};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                             VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0, nullptr, 1,
                             &barrier);
    });
}

MTLTexture::~MTLTexture()
{
    VkDevice device = m_Device->Vulkan().Device();
    auto destroyViews = [&] {
        if (m_SampledView)
            vkDestroyImageView(device, static_cast<VkImageView>(m_SampledView), nullptr);
        for (auto& [key, view] : m_AttachmentViews)
            vkDestroyImageView(device, static_cast<VkImageView>(view), nullptr);
    };
    destroyViews();
    if (m_Parent)
        m_Parent->release(); // the parent owns the image
    else
    {
        vkDestroyImage(device, static_cast<VkImage>(m_Image), nullptr);
        m_Device->Vulkan().Free(static_cast<VkDeviceMemory>(m_Memory), m_MemorySize);
    }
    m_Device->release();
}

void* MTLTexture::SampledView()
{
    std::lock_guard lock(m_ViewMutex);
    if (m_SampledView)
        return m_SampledView;
    VkImageViewType type = VK_IMAGE_VIEW_TYPE_2D;
    switch (m_Descriptor.textureType)
    {
    case MTLTextureType1D: type = VK_IMAGE_VIEW_TYPE_1D; break;
    case MTLTextureType1DArray: type = VK_IMAGE_VIEW_TYPE_1D_ARRAY; break;
    case MTLTextureType2DArray: type = VK_IMAGE_VIEW_TYPE_2D_ARRAY; break;
    case MTLTextureTypeCube: type = VK_IMAGE_VIEW_TYPE_CUBE; break;
    case MTLTextureType3D: type = VK_IMAGE_VIEW_TYPE_3D; break;
    default: break;
    }
    m_SampledView = MakeView(type, VulkanLevel(0), static_cast<uint32_t>(m_Descriptor.mipmapLevelCount),
                             VulkanSlice(0), VulkanLayers(m_Descriptor), m_Aspect);
    return m_SampledView;
}

bool MTLTexture::HoldsStencil() const
{
    return (m_ImageAspects & VK_IMAGE_ASPECT_STENCIL_BIT) && m_Aspect == VK_IMAGE_ASPECT_DEPTH_BIT;
}

void* MTLTexture::MakeView(int viewType, uint32_t level, uint32_t levelCount, uint32_t slice,
                           uint32_t sliceCount, unsigned aspects) const
{
    const VulkanPixelFormat format = VulkanFormatOf(m_Descriptor.pixelFormat);
    VkFormatProperties support{};
    vkGetPhysicalDeviceFormatProperties(m_Device->Vulkan().Physical(), format.format, &support);
    // A view is used only as its own format allows.
    auto usage = VkInfo<VkImageViewUsageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_USAGE_CREATE_INFO);
    usage.usage = m_ImageUsage & UsesFor(support.optimalTilingFeatures);
    auto info = VkInfo<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.pNext = &usage;
    info.image = static_cast<VkImage>(m_Image);
    info.viewType = static_cast<VkImageViewType>(viewType);
    info.format = format.format;
    info.components = format.swizzle;
    info.subresourceRange = {aspects, level, levelCount, slice, sliceCount};
    VkImageView view = VK_NULL_HANDLE;
    if (vkCreateImageView(m_Device->Vulkan().Device(), &info, nullptr, &view) != VK_SUCCESS)
        return nullptr;
    return view;
}

MTLTexture* MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format)
{
    return newTextureViewWithPixelFormat(format, m_Descriptor.textureType, {0, m_Descriptor.mipmapLevelCount},
                                         {0, VulkanLayers(m_Descriptor)});
}

MTLTexture* MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type,
                                                      NSRange levels, NSRange slices)
{
    const VulkanPixelFormat viewFormat = VulkanFormatOf(format);
    const NSUInteger layers = VulkanLayers(m_Descriptor);
    const bool cube = IsCube(type);
    const bool fits = viewFormat.format != VK_FORMAT_UNDEFINED && viewFormat.bytesPerPixel == m_BytesPerPixel &&
                      viewFormat.aspect == m_Aspect && levels.length > 0 &&
                      levels.location + levels.length <= m_Descriptor.mipmapLevelCount && slices.length > 0 &&
                      slices.location + slices.length <= layers && (!cube || slices.length % 6 == 0) &&
                      (type == MTLTextureType3D) == (m_Descriptor.textureType == MTLTextureType3D) &&
                      (slices.length == 1 || cube || type == MTLTextureType2DArray || type == MTLTextureType1DArray);
    if (!fits)
    {
        ReportMetalLayerFailure("a view of pixel format " + std::to_string(format) + " with levels " +
                                std::to_string(levels.location) + "+" + std::to_string(levels.length) +
                                " and slices " + std::to_string(slices.location) + "+" +
                                std::to_string(slices.length) + " does not fit a texture of pixel format " +
                                std::to_string(m_Descriptor.pixelFormat));
        return nullptr;
    }
    MTLTextureProperties properties = m_Descriptor;
    properties.pixelFormat = format;
    properties.textureType = type;
    properties.width = std::max<NSUInteger>(m_Descriptor.width >> levels.location, 1);
    properties.height = std::max<NSUInteger>(m_Descriptor.height >> levels.location, 1);
    properties.depth = std::max<NSUInteger>(m_Descriptor.depth >> levels.location, 1);
    properties.mipmapLevelCount = levels.length;
    properties.arrayLength = cube ? slices.length / 6 : slices.length;
    auto* view = new MTLTexture(m_Device, properties);
    view->m_Parent = Retain(m_Parent ? m_Parent : this);
    view->m_BaseLevel = m_BaseLevel + levels.location;
    view->m_BaseSlice = m_BaseSlice + slices.location;
    view->m_Image = m_Image;
    view->m_Aspect = m_Aspect;
    view->m_ImageAspects = m_ImageAspects;
    view->m_BytesPerPixel = m_BytesPerPixel;
    view->m_ImageUsage = m_ImageUsage;
    return view;
}

bool MTLTexture::Contains(MTLRegion region, NSUInteger level, NSUInteger slice) const
{
    return RegionFits(m_Descriptor, region, level, slice);
}

void* MTLTexture::AttachmentView(NSUInteger level, NSUInteger slice)
{
    // Rendering into a plane of a 3D texture would need the image made array-compatible.
    if (m_Descriptor.textureType == MTLTextureType3D || level >= m_Descriptor.mipmapLevelCount ||
        slice >= VulkanLayers(m_Descriptor))
        return nullptr;
    std::lock_guard lock(m_ViewMutex);
    auto found = m_AttachmentViews.find({level, slice});
    if (found != m_AttachmentViews.end())
        return found->second;
    void* view = MakeView(VK_IMAGE_VIEW_TYPE_2D, VulkanLevel(level), 1, VulkanSlice(slice), 1, m_ImageAspects);
    if (view)
        m_AttachmentViews[{level, slice}] = view;
    return view;
}

void SetMetalLayerTextureDecoder(MetalTextureDecoder decoder)
{
    g_Decoder = decoder;
}

void MTLTexture::replaceRegion(MTLRegion region, NSUInteger level, NSUInteger slice,
                               const void* bytes, NSUInteger bytesPerRow, NSUInteger bytesPerImage)
{
    if (IsStoredDecoded())
        return ReplaceDecoded(region, level, slice, bytes, bytesPerRow, bytesPerImage);
    // Pixels written through a plain view of a decoded texture.
    ForgetKeptBlocks(level, slice);
    CopyThroughStaging(region, level, slice, const_cast<void*>(bytes), bytesPerRow, bytesPerImage,
                       true);
}

void MTLTexture::getBytes(void* bytes, NSUInteger bytesPerRow, NSUInteger bytesPerImage,
                          MTLRegion region, NSUInteger level, NSUInteger slice) const
{
    if (!IsStoredDecoded())
        return CopyThroughStaging(region, level, slice, bytes, bytesPerRow, bytesPerImage, false);
    const std::string format = std::to_string(m_Descriptor.pixelFormat);
    const NSUInteger blocksAcross = (region.size.width + m_BlockWidth - 1) / m_BlockWidth;
    if (!bytes || !CoversWholeBlocks(region, level) || !RegionFits(m_Descriptor, region, level, slice) ||
        bytesPerRow < blocksAcross * m_BytesPerBlock)
        return ReportMetalLayerFailure("a compressed region of pixel format " + format +
                                       " that is not whole blocks inside the texture was not read back");
    if (!CopyKeptBlocks(region, level, slice, bytes, bytesPerRow, bytesPerImage, false))
        ReportMetalLayerFailure("compressed blocks of pixel format " + format + " at level " +
                                std::to_string(level) + ", slice " + std::to_string(slice) +
                                " cannot be read back: none were uploaded, or the GPU has written "
                                "pixels there since");
}

void MTLTexture::ForgetKeptBlocks(NSUInteger level, NSUInteger slice)
{
    MTLTexture& root = Root();
    if (!root.IsStoredDecoded())
        return;
    std::lock_guard<std::mutex> lock(root.m_KeptBlocksMutex);
    root.m_KeptBlocks.erase({VulkanLevel(level), VulkanSlice(slice)});
}

bool MTLTexture::CoversWholeBlocks(MTLRegion region, NSUInteger level) const
{
    const NSUInteger levelWidth = std::max<NSUInteger>(m_Descriptor.width >> level, 1);
    const NSUInteger levelHeight = std::max<NSUInteger>(m_Descriptor.height >> level, 1);
    return region.origin.x % m_BlockWidth == 0 && region.origin.y % m_BlockHeight == 0 &&
           (region.size.width % m_BlockWidth == 0 || region.origin.x + region.size.width == levelWidth) &&
           (region.size.height % m_BlockHeight == 0 || region.origin.y + region.size.height == levelHeight);
}

bool MTLTexture::CopyKeptBlocks(MTLRegion region, NSUInteger level, NSUInteger slice, void* bytes,
                                NSUInteger bytesPerRow, NSUInteger bytesPerImage, bool toKept) const
{
    MTLTexture& root = Root();
    const NSUInteger rootLevel = VulkanLevel(level);
    const NSUInteger levelWidth = std::max<NSUInteger>(root.m_Descriptor.width >> rootLevel, 1);
    const NSUInteger levelHeight = std::max<NSUInteger>(root.m_Descriptor.height >> rootLevel, 1);
    const NSUInteger levelDepth = std::max<NSUInteger>(root.m_Descriptor.depth >> rootLevel, 1);
    const NSUInteger levelAcross = (levelWidth + m_BlockWidth - 1) / m_BlockWidth;
    const NSUInteger planeBytes = levelAcross * ((levelHeight + m_BlockHeight - 1) / m_BlockHeight) * m_BytesPerBlock;
    const NSUInteger rowBytes = (region.size.width + m_BlockWidth - 1) / m_BlockWidth * m_BytesPerBlock;
    const NSUInteger rows = (region.size.height + m_BlockHeight - 1) / m_BlockHeight;
    const NSUInteger imageBytes = bytesPerImage ? bytesPerImage : bytesPerRow * rows;
    std::lock_guard<std::mutex> lock(root.m_KeptBlocksMutex);
    const std::pair<uint32_t, uint32_t> key{static_cast<uint32_t>(rootLevel), VulkanSlice(slice)};
    auto found = root.m_KeptBlocks.find(key);
    if (found == root.m_KeptBlocks.end())
    {
        if (!toKept)
            return false;
        found = root.m_KeptBlocks.emplace(key, std::vector<unsigned char>(planeBytes * levelDepth)).first;
    }
    for (NSUInteger z = 0; z < region.size.depth; ++z)
        for (NSUInteger row = 0; row < rows; ++row)
        {
            unsigned char* kept = found->second.data() + (region.origin.z + z) * planeBytes +
                                  (region.origin.y / m_BlockHeight + row) * levelAcross * m_BytesPerBlock +
                                  region.origin.x / m_BlockWidth * m_BytesPerBlock;
            unsigned char* given = static_cast<unsigned char*>(bytes) + z * imageBytes + row * bytesPerRow;
            if (toKept)
                std::memcpy(kept, given, rowBytes);
            else
                std::memcpy(given, kept, rowBytes);
        }
    return true;
}

// Blocks are decoded by the engine's decoder and stored as four bytes a pixel; a region starts
// on a block and covers whole blocks except where it reaches the level's edge.
void MTLTexture::ReplaceDecoded(MTLRegion region, NSUInteger level, NSUInteger slice, const void* bytes,
                                NSUInteger bytesPerRow, NSUInteger bytesPerImage)
{
    const MetalTextureDecoder decoder = g_Decoder.load();
    const std::string format = std::to_string(m_Descriptor.pixelFormat);
    if (!decoder)
        return ReportMetalLayerFailure("compressed data of pixel format " + format +
                                       " needs the engine's decoder; nothing was uploaded");
    const NSUInteger blocksAcross = (region.size.width + m_BlockWidth - 1) / m_BlockWidth;
    const NSUInteger blocksDown = (region.size.height + m_BlockHeight - 1) / m_BlockHeight;
    if (!bytes || !CoversWholeBlocks(region, level) || !RegionFits(m_Descriptor, region, level, slice) ||
        bytesPerRow < blocksAcross * m_BytesPerBlock)
        return ReportMetalLayerFailure("a compressed region of pixel format " + format +
                                       " that is not whole blocks inside the texture was not uploaded");
    const auto decodedWidth = static_cast<unsigned>(blocksAcross * m_BlockWidth);
    const auto decodedHeight = static_cast<unsigned>(blocksDown * m_BlockHeight);
    const NSUInteger imageBytes = bytesPerImage ? bytesPerImage : bytesPerRow * blocksDown;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(decodedWidth) * decodedHeight * 4);
    for (NSUInteger z = 0; z < region.size.depth; ++z)
    {
        const auto* planeBlocks = static_cast<const unsigned char*>(bytes) + z * imageBytes;
        if (!decoder(static_cast<unsigned>(m_Descriptor.pixelFormat), planeBlocks, bytesPerRow, decodedWidth,
                     decodedHeight, rgba.data()))
            return ReportMetalLayerFailure("the engine's decoder refused data of pixel format " + format);
        MTLRegion plane = region;
        plane.origin.z += z;
        plane.size.depth = 1;
        CopyThroughStaging(plane, level, slice, rgba.data(), decodedWidth * 4, 0, true);
    }
    CopyKeptBlocks(region, level, slice, const_cast<void*>(bytes), bytesPerRow, bytesPerImage, true);
}

void MTLTexture::CopyThroughStaging(MTLRegion region, NSUInteger level, NSUInteger slice,
                                    void* bytes, NSUInteger bytesPerRow, NSUInteger bytesPerImage,
                                    bool toTexture) const
{
    if (!bytes || !RegionFits(m_Descriptor, region, level, slice) || m_Descriptor.sampleCount > 1)
    {
        ReportMetalLayerFailure("a texture region outside the texture was not copied");
        return;
    }
    const NSUInteger rowBytes = region.size.width * m_BytesPerPixel;
    if (bytesPerRow < rowBytes)
    {
        ReportMetalLayerFailure("bytes per row " + std::to_string(bytesPerRow) +
                                " are fewer than a row of the region");
        return;
    }
    const NSUInteger imageBytes = bytesPerImage ? bytesPerImage : bytesPerRow * region.size.height;
    const NSUInteger packedImage = rowBytes * region.size.height;
    const NSUInteger size = packedImage * region.size.depth;
    MTLBuffer* staging = m_Device->newBufferWithLength(size, MTLResourceStorageModeShared);
    if (!staging)
        return;
    auto* packed = static_cast<unsigned char*>(staging->contents());
    auto* user = static_cast<unsigned char*>(bytes);
    auto eachRow = [&](auto copy) {
        for (NSUInteger z = 0; z < region.size.depth; ++z)
            for (NSUInteger y = 0; y < region.size.height; ++y)
                copy(packed + z * packedImage + y * rowBytes, user + z * imageBytes + y * bytesPerRow);
    };
    if (toTexture)
        eachRow([&](unsigned char* to, unsigned char* from) { std::memcpy(to, from, rowBytes); });

    const bool is3D = m_Descriptor.textureType == MTLTextureType3D;
    VkBufferImageCopy copy{};
    copy.imageSubresource = {m_Aspect, VulkanLevel(level), is3D ? 0u : VulkanSlice(slice), 1};
    copy.imageOffset = {static_cast<int32_t>(region.origin.x), static_cast<int32_t>(region.origin.y),
                        static_cast<int32_t>(region.origin.z)};
    copy.imageExtent = {static_cast<uint32_t>(region.size.width),
                        static_cast<uint32_t>(region.size.height),
                        static_cast<uint32_t>(region.size.depth)};
    auto buffer = static_cast<VkBuffer>(staging->Handle());
    auto image = static_cast<VkImage>(m_Image);
    m_Device->Vulkan().RunAndWait([&](VkCommandBuffer commands) {
        FullBarrier(commands);
        if (toTexture)
            vkCmdCopyBufferToImage(commands, buffer, image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
        else
            vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_GENERAL, buffer, 1, &copy);
        FullBarrier(commands);
    });
    if (!toTexture)
        eachRow([&](unsigned char* from, unsigned char* to) { std::memcpy(to, from, rowBytes); });
    staging->release();
}
