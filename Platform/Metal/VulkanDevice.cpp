#include "Platform/Metal/VulkanDevice.h"

#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MetalLayerSettings.h"

#include <atomic>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";
std::atomic<int> g_ValidationErrors{0};
std::atomic<std::size_t> g_DeviceMemoryLimit{0};

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)
    {
        g_ValidationErrors.fetch_add(1);
        std::fprintf(stderr, "Metal layer: validation: %s\n", data->pMessage);
    }
    return VK_FALSE;
}

// The validation layers run when VELTA_METAL_VALIDATION is 1 and they are installed.
bool ValidationWanted()
{
    const char* wanted = std::getenv("VELTA_METAL_VALIDATION");
    if (!wanted || std::strcmp(wanted, "1") != 0)
        return false;
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& layer : layers)
        if (std::strcmp(layer.layerName, kValidationLayer) == 0)
            return true;
    return false;
}

bool GraphicsQueueFamily(VkPhysicalDevice physical, uint32_t& family)
{
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
    for (uint32_t i = 0; i < count; ++i)
        if ((families[i].queueFlags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) ==
            (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT))
        {
            family = i;
            return true;
        }
    return false;
}

std::vector<const char*> SurfaceExtensions()
{
    static const char* const kSurfaces[] = {"VK_KHR_surface", "VK_KHR_xlib_surface", "VK_KHR_xcb_surface",
                                            "VK_KHR_wayland_surface"};
    uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());
    std::vector<const char*> wanted;
    for (const char* surface : kSurfaces)
        for (const auto& extension : available)
            if (std::strcmp(extension.extensionName, surface) == 0)
                wanted.push_back(surface);
    return wanted;
}

bool DeviceHasExtension(VkPhysicalDevice physical, const char* name)
{
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, available.data());
    for (const auto& extension : available)
        if (std::strcmp(extension.extensionName, name) == 0)
            return true;
    return false;
}

VkDebugUtilsMessengerCreateInfoEXT MessengerInfo()
{
    auto info = VkInfo<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
    info.pfnUserCallback = OnValidationMessage;
    return info;
}
} // namespace

void ReportMetalLayerFailure(const std::string& message)
{
    std::fprintf(stderr, "Metal layer: %s\n", message.c_str());
}

std::unique_ptr<VulkanDevice> VulkanDevice::Create()
{
    std::unique_ptr<VulkanDevice> device(new VulkanDevice());
    if (!device->Init())
        return nullptr;
    return device;
}

bool VulkanDevice::Init()
{
    auto application = VkInfo<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    application.pApplicationName = "Velta";
    application.apiVersion = VK_API_VERSION_1_3;
    const bool validation = ValidationWanted();
    const char* debugExtension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkDebugUtilsMessengerCreateInfoEXT messengerInfo = MessengerInfo();
    // Window surfaces of every kind the loader offers, so that a layer can show a window.
    std::vector<const char*> instanceExtensions = SurfaceExtensions();
    if (validation)
        instanceExtensions.push_back(debugExtension);
    auto instanceInfo = VkInfo<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    instanceInfo.pApplicationInfo = &application;
    if (validation)
    {
        instanceInfo.enabledLayerCount = 1;
        instanceInfo.ppEnabledLayerNames = &kValidationLayer;
        instanceInfo.pNext = &messengerInfo;
    }
    instanceInfo.enabledExtensionCount = static_cast<uint32_t>(instanceExtensions.size());
    instanceInfo.ppEnabledExtensionNames = instanceExtensions.data();
    VkResult result = vkCreateInstance(&instanceInfo, nullptr, &m_Instance);
    if (result != VK_SUCCESS)
    {
        m_Instance = VK_NULL_HANDLE;
        ReportMetalLayerFailure("no Vulkan driver could be loaded (vkCreateInstance gave " +
                                std::to_string(result) + "); there is no Metal device");
        return false;
    }
    if (validation)
    {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_Instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create)
            create(m_Instance, &messengerInfo, nullptr, &m_Messenger);
    }

    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_Instance, &count, nullptr);
    std::vector<VkPhysicalDevice> physicals(count);
    vkEnumeratePhysicalDevices(m_Instance, &count, physicals.data());
    for (VkPhysicalDevice physical : physicals)
    {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(physical, &properties);
        if (properties.apiVersion >= VK_API_VERSION_1_3 && GraphicsQueueFamily(physical, m_QueueFamily))
        {
            m_Physical = physical;
            m_Properties = properties;
            break;
        }
    }
    if (!m_Physical)
    {
        ReportMetalLayerFailure("no Vulkan 1.3 device with a graphics queue was found (" +
                                std::to_string(count) + " devices); there is no Metal device");
        return false;
    }
    vkGetPhysicalDeviceMemoryProperties(m_Physical, &m_Memory);

    const float priority = 1.0f;
    auto queueInfo = VkInfo<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = m_QueueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    auto features13 = VkInfo<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    features13.maintenance4 = VK_TRUE; // thread-group sizes given when a kernel is dispatched
    auto features = VkInfo<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    features.pNext = &features13;
    features.features.independentBlend = VK_TRUE;
    features.features.fillModeNonSolid = VK_TRUE;
    features.features.depthClamp = VK_TRUE;
    std::vector<const char*> extensions = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    // Wireframe drawing sets the polygon mode per draw where the device can.
    auto dynamicState3 = VkInfo<VkPhysicalDeviceExtendedDynamicState3FeaturesEXT>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_3_FEATURES_EXT);
    if (DeviceHasExtension(m_Physical, VK_EXT_EXTENDED_DYNAMIC_STATE_3_EXTENSION_NAME))
    {
        auto query = VkInfo<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
        query.pNext = &dynamicState3;
        vkGetPhysicalDeviceFeatures2(m_Physical, &query);
    }
    const bool polygonModePerDraw = dynamicState3.extendedDynamicState3PolygonMode;
    if (polygonModePerDraw)
    {
        dynamicState3 = VkInfo<VkPhysicalDeviceExtendedDynamicState3FeaturesEXT>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_3_FEATURES_EXT);
        dynamicState3.extendedDynamicState3PolygonMode = VK_TRUE;
        features13.pNext = &dynamicState3;
        extensions.push_back(VK_EXT_EXTENDED_DYNAMIC_STATE_3_EXTENSION_NAME);
    }
    m_HasSwapchain = DeviceHasExtension(m_Physical, VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    if (m_HasSwapchain)
        extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    auto deviceInfo = VkInfo<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    deviceInfo.pNext = &features;
    deviceInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    deviceInfo.ppEnabledExtensionNames = extensions.data();
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    result = vkCreateDevice(m_Physical, &deviceInfo, nullptr, &m_Device);
    if (result != VK_SUCCESS)
    {
        m_Device = VK_NULL_HANDLE;
        ReportMetalLayerFailure("the Vulkan device could not be created (vkCreateDevice gave " +
                                std::to_string(result) + "); there is no Metal device");
        return false;
    }
    vkGetDeviceQueue(m_Device, m_QueueFamily, 0, &m_Queue);
    m_PushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(
        vkGetDeviceProcAddr(m_Device, "vkCmdPushDescriptorSetKHR"));
    if (polygonModePerDraw)
        m_SetPolygonMode = reinterpret_cast<PFN_vkCmdSetPolygonModeEXT>(
            vkGetDeviceProcAddr(m_Device, "vkCmdSetPolygonModeEXT"));

    auto poolInfo = VkInfo<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = m_QueueFamily;
    vkCreateCommandPool(m_Device, &poolInfo, nullptr, &m_OneShotPool);
    m_Completion = std::make_unique<CompletionThread>(m_Device);
    return true;
}

namespace
{
std::atomic<int> g_LiveDevices{0};
}

VulkanDevice::VulkanDevice()
{
    ++g_LiveDevices;
}

bool VulkanDevice::WaitUntilAllReleased(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (g_LiveDevices.load() != 0)
    {
        CompletionThread::JoinOrphans();
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A device torn down on its completion thread has left it adopted; it ends right after.
    CompletionThread::JoinOrphans();
    return true;
}

VulkanDevice::~VulkanDevice()
{
    m_Completion.reset();
    if (m_Device)
    {
        vkDeviceWaitIdle(m_Device);
        vkDestroyCommandPool(m_Device, m_OneShotPool, nullptr);
        vkDestroyDevice(m_Device, nullptr);
    }
    if (m_Messenger)
    {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_Instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(m_Instance, m_Messenger, nullptr);
    }
    if (m_Instance)
        vkDestroyInstance(m_Instance, nullptr);
    --g_LiveDevices;
}

VkResult VulkanDevice::Present(const VkPresentInfoKHR& present)
{
    std::lock_guard lock(m_QueueMutex);
    return vkQueuePresentKHR(m_Queue, &present);
}

VkResult VulkanDevice::Submit(VkCommandBuffer commands, VkFence fence)
{
    auto submit = VkInfo<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    std::lock_guard lock(m_QueueMutex);
    return vkQueueSubmit(m_Queue, 1, &submit, fence);
}

bool VulkanDevice::RunAndWait(const std::function<void(VkCommandBuffer)>& record)
{
    std::lock_guard lock(m_OneShotMutex);
    auto allocate = VkInfo<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocate.commandPool = m_OneShotPool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer commands;
    if (vkAllocateCommandBuffers(m_Device, &allocate, &commands) != VK_SUCCESS)
        return false;
    auto begin = VkInfo<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    record(commands);
    vkEndCommandBuffer(commands);
    auto fenceInfo = VkInfo<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence;
    vkCreateFence(m_Device, &fenceInfo, nullptr, &fence);
    const bool submitted = Submit(commands, fence) == VK_SUCCESS;
    if (submitted)
        vkWaitForFences(m_Device, 1, &fence, VK_TRUE, UINT64_MAX);
    vkDestroyFence(m_Device, fence, nullptr);
    vkFreeCommandBuffers(m_Device, m_OneShotPool, 1, &commands);
    return submitted;
}

VkDeviceMemory VulkanDevice::Allocate(const VkMemoryRequirements& requirements,
                                      VkMemoryPropertyFlags properties)
{
    const std::size_t limit = g_DeviceMemoryLimit.load();
    const std::size_t held = m_AllocatedBytes.fetch_add(requirements.size) + requirements.size;
    if (limit && held > limit)
    {
        m_AllocatedBytes.fetch_sub(requirements.size);
        return VK_NULL_HANDLE;
    }
    VkDeviceMemory memory = AllocateOfType(requirements, properties);
    if (!memory)
        m_AllocatedBytes.fetch_sub(requirements.size);
    return memory;
}

void VulkanDevice::Free(VkDeviceMemory memory, VkDeviceSize size)
{
    if (!memory)
        return;
    vkFreeMemory(m_Device, memory, nullptr);
    m_AllocatedBytes.fetch_sub(size);
}

VkDeviceMemory VulkanDevice::AllocateOfType(const VkMemoryRequirements& requirements,
                                            VkMemoryPropertyFlags properties)
{
    for (uint32_t i = 0; i < m_Memory.memoryTypeCount; ++i)
    {
        if (!(requirements.memoryTypeBits & (1u << i)) ||
            (m_Memory.memoryTypes[i].propertyFlags & properties) != properties)
            continue;
        auto info = VkInfo<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        info.allocationSize = requirements.size;
        info.memoryTypeIndex = i;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        if (vkAllocateMemory(m_Device, &info, nullptr, &memory) == VK_SUCCESS)
            return memory;
        return VK_NULL_HANDLE;
    }
    return VK_NULL_HANDLE;
}

int MetalLayerValidationErrors()
{
    return g_ValidationErrors.load();
}

bool MetalLayerValidationEnabled()
{
    return ValidationWanted();
}

void SetMetalLayerDeviceMemoryLimit(std::size_t bytes)
{
    g_DeviceMemoryLimit = bytes;
}

void FullBarrier(VkCommandBuffer commands)
{
    auto barrier = VkInfo<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0, nullptr, 0,
                         nullptr);
}
