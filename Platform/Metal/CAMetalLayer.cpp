#include "Platform/Metal/CAMetalLayer.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/VulkanDevice.h"

#include <SDL2/SDL_vulkan.h>

#include <algorithm>
#include <chrono>

CAMetalDrawable::CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture, unsigned generation)
    : m_Layer(Retain(layer)), m_Texture(texture), m_Generation(generation)
{
}

CAMetalDrawable::~CAMetalDrawable()
{
    m_Layer->Return(m_Texture, m_Generation);
    m_Layer->release();
}

void CAMetalDrawable::present()
{
    m_Layer->Present(m_Texture);
}

void CAMetalLayer::setDevice(MTLDevice* device)
{
    std::lock_guard lock(m_Mutex);
    m_Device = MTLRef<MTLDevice>::Share(device);
    DropPool();
}

void CAMetalLayer::setPixelFormat(MTLPixelFormat format)
{
    std::lock_guard lock(m_Mutex);
    m_PixelFormat = format;
    DropPool();
}

void CAMetalLayer::setDrawableSize(CGSize size)
{
    std::lock_guard lock(m_Mutex);
    m_DrawableSize = size;
    DropPool();
}

// Images out with drawables stay theirs; they are not taken back into a changed pool.
void CAMetalLayer::DropPool()
{
    m_Free.clear();
    m_PoolMade = false;
    ++m_Generation;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    std::unique_lock lock(m_Mutex);
    const auto width = static_cast<NSUInteger>(m_DrawableSize.width);
    const auto height = static_cast<NSUInteger>(m_DrawableSize.height);
    if (!m_Device || width == 0 || height == 0)
        return nullptr;
    if (!m_PoolMade)
    {
        m_PoolMade = true;
        auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(m_PixelFormat, width, height, false);
        descriptor->usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
        for (int i = 0; i < kDrawableCount; ++i)
            if (MTLTexture* texture = m_Device->newTextureWithDescriptor(descriptor))
                m_Free.push_back(MTLRef<MTLTexture>::Adopt(texture));
    }
    if (!m_Returned.wait_for(lock, std::chrono::seconds(1), [this] { return !m_Free.empty(); }))
        return nullptr;
    MTLRef<MTLTexture> texture = m_Free.back();
    m_Free.pop_back();
    // The drawable holds the image's reference until it returns it.
    return Autorelease(new CAMetalDrawable(this, Retain(texture.get()), m_Generation));
}

void CAMetalLayer::Return(MTLTexture* texture, unsigned generation)
{
    {
        std::lock_guard lock(m_Mutex);
        if (generation == m_Generation)
            m_Free.push_back(MTLRef<MTLTexture>::Share(texture));
    }
    texture->release();
    m_Returned.notify_all();
}

void CAMetalLayer::Present(MTLTexture* texture)
{
    std::lock_guard lock(m_Mutex);
    m_Presented = MTLRef<MTLTexture>::Share(texture);
    ++m_PresentedCount;
    if (m_Window && m_Device)
        PresentToWindow(texture);
}

CAMetalLayer::~CAMetalLayer()
{
    DropSwapchain();
    if (m_Surface)
        vkDestroySurfaceKHR(m_Device->Vulkan().Instance(), static_cast<VkSurfaceKHR>(m_Surface), nullptr);
}

void CAMetalLayer::setWindow(SDL_Window* window)
{
    std::lock_guard lock(m_Mutex);
    DropSwapchain();
    if (m_Surface)
        vkDestroySurfaceKHR(m_Device->Vulkan().Instance(), static_cast<VkSurfaceKHR>(m_Surface), nullptr);
    m_Surface = nullptr;
    m_Window = window;
}

unsigned CAMetalLayer::WindowPresentCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_WindowPresents;
}

void CAMetalLayer::DropSwapchain()
{
    if (!m_Swapchain)
        return;
    VulkanDevice& vulkan = m_Device->Vulkan();
    vkDeviceWaitIdle(vulkan.Device());
    vkDestroySwapchainKHR(vulkan.Device(), static_cast<VkSwapchainKHR>(m_Swapchain), nullptr);
    m_Swapchain = nullptr;
    m_SwapchainImages.clear();
}

bool CAMetalLayer::EnsureSwapchain()
{
    if (m_Swapchain)
        return true;
    VulkanDevice& vulkan = m_Device->Vulkan();
    if (!vulkan.HasSwapchain())
    {
        ReportMetalLayerFailure("the device cannot present to windows");
        return false;
    }
    if (!m_Surface)
    {
        VkSurfaceKHR surface = VK_NULL_HANDLE;
        if (!SDL_Vulkan_CreateSurface(m_Window, vulkan.Instance(), &surface))
        {
            ReportMetalLayerFailure(std::string("the window has no Vulkan surface: ") + SDL_GetError());
            m_Window = nullptr; // headless from now on
            return false;
        }
        m_Surface = surface;
    }
    auto surface = static_cast<VkSurfaceKHR>(m_Surface);
    VkBool32 supported = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(vulkan.Physical(), vulkan.QueueFamily(), surface, &supported);
    VkSurfaceCapabilitiesKHR capabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vulkan.Physical(), surface, &capabilities);
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(vulkan.Physical(), surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(vulkan.Physical(), surface, &formatCount, formats.data());
    if (!supported || formats.empty() || !(capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT))
    {
        ReportMetalLayerFailure("the device cannot present to the window's surface");
        return false;
    }
    VkExtent2D extent = capabilities.currentExtent;
    if (extent.width == UINT32_MAX)
    {
        int width = 0, height = 0;
        SDL_Vulkan_GetDrawableSize(m_Window, &width, &height);
        extent = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    }
    auto info = VkInfo<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = surface;
    info.minImageCount = std::max(capabilities.minImageCount, 2u);
    if (capabilities.maxImageCount)
        info.minImageCount = std::min(info.minImageCount, capabilities.maxImageCount);
    info.imageFormat = formats[0].format;
    info.imageColorSpace = formats[0].colorSpace;
    for (const auto& format : formats)
        if (format.format == VK_FORMAT_B8G8R8A8_UNORM)
        {
            info.imageFormat = format.format;
            info.imageColorSpace = format.colorSpace;
        }
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = capabilities.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    if (extent.width == 0 || extent.height == 0 ||
        vkCreateSwapchainKHR(vulkan.Device(), &info, nullptr, &swapchain) != VK_SUCCESS)
    {
        ReportMetalLayerFailure("no swapchain could be made for the window");
        return false;
    }
    m_Swapchain = swapchain;
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(vulkan.Device(), swapchain, &imageCount, nullptr);
    std::vector<VkImage> images(imageCount);
    vkGetSwapchainImagesKHR(vulkan.Device(), swapchain, &imageCount, images.data());
    m_SwapchainImages.assign(images.begin(), images.end());
    m_SwapchainWidth = extent.width;
    m_SwapchainHeight = extent.height;
    return true;
}

// Copies the presented image into the window's next swapchain image, scaled to the window.
void CAMetalLayer::PresentToWindow(MTLTexture* texture)
{
    if (!EnsureSwapchain())
        return;
    VulkanDevice& vulkan = m_Device->Vulkan();
    auto swapchain = static_cast<VkSwapchainKHR>(m_Swapchain);
    auto fenceInfo = VkInfo<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence acquired = VK_NULL_HANDLE;
    vkCreateFence(vulkan.Device(), &fenceInfo, nullptr, &acquired);
    uint32_t index = 0;
    VkResult result = vkAcquireNextImageKHR(vulkan.Device(), swapchain, UINT64_MAX, VK_NULL_HANDLE, acquired, &index);
    if (result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR)
        vkWaitForFences(vulkan.Device(), 1, &acquired, VK_TRUE, UINT64_MAX);
    vkDestroyFence(vulkan.Device(), acquired, nullptr);
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR)
    {
        DropSwapchain(); // the window changed: a new swapchain next time
        return;
    }
    auto target = static_cast<VkImage>(m_SwapchainImages[index]);
    vulkan.RunAndWait([&](VkCommandBuffer commands) {
        auto barrier = VkInfo<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = target;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.srcOffsets[1] = {static_cast<int32_t>(texture->width()), static_cast<int32_t>(texture->height()), 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.dstOffsets[1] = {static_cast<int32_t>(m_SwapchainWidth), static_cast<int32_t>(m_SwapchainHeight), 1};
        vkCmdBlitImage(commands, static_cast<VkImage>(texture->Image()), VK_IMAGE_LAYOUT_GENERAL, target,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
        barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.dstAccessMask = 0;
        barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        barrier.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
    });
    auto present = VkInfo<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.swapchainCount = 1;
    present.pSwapchains = &swapchain;
    present.pImageIndices = &index;
    result = vulkan.Present(present);
    if (result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR)
        ++m_WindowPresents;
    if (result != VK_SUCCESS)
        DropSwapchain();
}

MTLTexture* CAMetalLayer::PresentedTexture() const
{
    std::lock_guard lock(m_Mutex);
    return m_Presented.get();
}

unsigned CAMetalLayer::PresentedCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_PresentedCount;
}
