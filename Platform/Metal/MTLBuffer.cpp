#include "Platform/Metal/MTLBuffer.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/VulkanDevice.h"

namespace
{
constexpr VkBufferUsageFlags kAllBufferUses =
    VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
    VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
    VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT |
    VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
}

MTLBuffer* MTLBuffer::Create(MTLDevice* device, NSUInteger length, MTLResourceOptions options)
{
    if (!device || length == 0)
        return nullptr;
    auto* buffer = new MTLBuffer(device, length, options);
    if (!buffer->m_Contents)
    {
        ReportMetalLayerFailure("no device memory for a buffer of " + std::to_string(length) +
                                " bytes");
        buffer->release();
        return nullptr;
    }
    return buffer;
}

MTLBuffer::MTLBuffer(MTLDevice* device, NSUInteger length, MTLResourceOptions options)
    : m_Device(Retain(device)), m_Length(length), m_Options(options)
{
    VulkanDevice& vulkan = device->Vulkan();
    auto info = VkInfo<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = length;
    info.usage = kAllBufferUses;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vkCreateBuffer(vulkan.Device(), &info, nullptr, &buffer) != VK_SUCCESS)
        return;
    m_Buffer = buffer;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(vulkan.Device(), buffer, &requirements);
    VkDeviceMemory memory = vulkan.Allocate(
        requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (!memory)
        return;
    m_Memory = memory;
    m_MemorySize = requirements.size;
    if (vkBindBufferMemory(vulkan.Device(), buffer, memory, 0) != VK_SUCCESS ||
        vkMapMemory(vulkan.Device(), memory, 0, VK_WHOLE_SIZE, 0, &m_Contents) != VK_SUCCESS)
        m_Contents = nullptr;
}

MTLBuffer::~MTLBuffer()
{
    VkDevice device = m_Device->Vulkan().Device();
    vkDestroyBuffer(device, static_cast<VkBuffer>(m_Buffer), nullptr);
    m_Device->Vulkan().Free(static_cast<VkDeviceMemory>(m_Memory), m_MemorySize);
    m_Device->release();
}
