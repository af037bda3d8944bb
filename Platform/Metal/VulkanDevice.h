#pragma once

// The Vulkan objects beneath one MTLDevice. Included only by the layer's sources.

#include <vulkan/vulkan.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CompletionThread;

class VulkanDevice
{
public:
    // Instance, the first physical device of Vulkan 1.3 with a graphics queue, and a device on
    // it; null, with the cause printed, when there is none.
    static std::unique_ptr<VulkanDevice> Create();
    // Waits, at most `timeout`, until every device is torn down, on whatever thread that
    // happens (a completion thread may drop the last reference); answers whether none is left.
    static bool WaitUntilAllReleased(std::chrono::milliseconds timeout);
    ~VulkanDevice();
    VulkanDevice(const VulkanDevice&) = delete;
    VulkanDevice& operator=(const VulkanDevice&) = delete;

    VkInstance Instance() const { return m_Instance; }
    VkDevice Device() const { return m_Device; }
    bool HasSwapchain() const { return m_HasSwapchain; }
    VkResult Present(const VkPresentInfoKHR& present);
    VkPhysicalDevice Physical() const { return m_Physical; }
    const VkPhysicalDeviceProperties& Properties() const { return m_Properties; }
    uint32_t QueueFamily() const { return m_QueueFamily; }
    CompletionThread& Completion() const { return *m_Completion; }
    PFN_vkCmdPushDescriptorSetKHR PushDescriptorSet() const { return m_PushDescriptorSet; }
    // Null when the device cannot set the polygon mode per draw (pipelines then fill).
    PFN_vkCmdSetPolygonModeEXT SetPolygonMode() const { return m_SetPolygonMode; }

    // Submits one command buffer to the one queue; the queue is shared, so submits serialise.
    VkResult Submit(VkCommandBuffer commands, VkFence fence);
    // Records `record` into a command buffer of its own, submits it and waits for it.
    bool RunAndWait(const std::function<void(VkCommandBuffer)>& record);

    // Device memory of `requirements` with all of `properties`, or VK_NULL_HANDLE when the
    // device has none left or the layer's memory cap is reached. Freed with `Free`, by size.
    VkDeviceMemory Allocate(const VkMemoryRequirements& requirements,
                            VkMemoryPropertyFlags properties);
    void Free(VkDeviceMemory memory, VkDeviceSize size);

private:
    VulkanDevice();
    bool Init();
    VkDeviceMemory AllocateOfType(const VkMemoryRequirements& requirements,
                                  VkMemoryPropertyFlags properties);

    VkInstance m_Instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT m_Messenger = VK_NULL_HANDLE;
    VkPhysicalDevice m_Physical = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties m_Properties{};
    VkPhysicalDeviceMemoryProperties m_Memory{};
    VkDevice m_Device = VK_NULL_HANDLE;
    VkQueue m_Queue = VK_NULL_HANDLE;
    uint32_t m_QueueFamily = 0;
    bool m_HasSwapchain = false;
    PFN_vkCmdPushDescriptorSetKHR m_PushDescriptorSet = nullptr;
    PFN_vkCmdSetPolygonModeEXT m_SetPolygonMode = nullptr;
    std::mutex m_QueueMutex;
    std::mutex m_OneShotMutex;
    VkCommandPool m_OneShotPool = VK_NULL_HANDLE;
    std::unique_ptr<CompletionThread> m_Completion;
    std::atomic<std::size_t> m_AllocatedBytes{0};
};

// A zeroed Vulkan description of type `type`.
template <class Info>
Info VkInfo(VkStructureType type)
{
    Info info{};
    info.sType = type;
    return info;
}

// Barrier between two commands of one command buffer: every earlier write is finished and
// visible to every later access. The software driver gains nothing from finer barriers.
void FullBarrier(VkCommandBuffer commands);

// Prints a failure of the layer, as "Metal layer: <message>".
void ReportMetalLayerFailure(const std::string& message);
