#include "Platform/Metal/MTLCommandBuffer.h"

#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLParallelRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/VulkanDevice.h"

MTLCommandBuffer::MTLCommandBuffer(MTLCommandQueue* queue) : m_Queue(Retain(queue))
{
    VulkanDevice& vulkan = queue->device()->Vulkan();
    auto poolInfo = VkInfo<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = vulkan.QueueFamily();
    VkCommandPool pool = VK_NULL_HANDLE;
    auto fenceInfo = VkInfo<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    if (vkCreateCommandPool(vulkan.Device(), &poolInfo, nullptr, &pool) != VK_SUCCESS ||
        vkCreateFence(vulkan.Device(), &fenceInfo, nullptr, &fence) != VK_SUCCESS)
    {
        m_Pool = pool;
        m_Fence = fence;
        ReportMetalLayerFailure("no command buffer could be made");
        return;
    }
    m_Pool = pool;
    m_Fence = fence;
    auto allocate = VkInfo<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocate.commandPool = pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(vulkan.Device(), &allocate, &commands) != VK_SUCCESS)
    {
        ReportMetalLayerFailure("no command buffer could be made");
        return;
    }
    auto begin = VkInfo<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    // Work submitted before this buffer finishes before this buffer's work reads its results.
    FullBarrier(commands);
    m_Commands = commands;
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    VkDevice device = m_Queue->device()->Vulkan().Device();
    if (m_Fence)
        vkDestroyFence(device, static_cast<VkFence>(m_Fence), nullptr);
    if (m_Pool)
        vkDestroyCommandPool(device, static_cast<VkCommandPool>(m_Pool), nullptr);
    m_Queue->release();
}

MTLDevice* MTLCommandBuffer::device() const
{
    return m_Queue->device();
}

void MTLCommandBuffer::enqueue()
{
    MTLCommandBufferStatus expected = MTLCommandBufferStatusNotEnqueued;
    if (m_Status.compare_exchange_strong(expected, MTLCommandBufferStatusEnqueued))
        m_Queue->Enqueue(this);
}

void MTLCommandBuffer::commit()
{
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        ReportMetalLayerFailure("a command buffer was committed twice; the second commit is ignored");
        return;
    }
    if (m_EncoderOpen)
    {
        ReportMetalLayerFailure("a command buffer was committed with an encoder still open; "
                                "the commit is ignored");
        return;
    }
    enqueue();
    vkEndCommandBuffer(static_cast<VkCommandBuffer>(m_Commands));
    m_Status = MTLCommandBufferStatusCommitted;
    m_Queue->SubmitCommitted();
}

bool MTLCommandBuffer::IsCommitted() const
{
    return status() == MTLCommandBufferStatusCommitted;
}

void MTLCommandBuffer::Submit()
{
    m_Status = MTLCommandBufferStatusScheduled;
    VulkanDevice& vulkan = device()->Vulkan();
    auto fence = static_cast<VkFence>(m_Fence);
    retain(); // kept until the completion thread is done with it
    if (vulkan.Submit(static_cast<VkCommandBuffer>(m_Commands), fence) != VK_SUCCESS)
    {
        ReportMetalLayerFailure("the device refused a command buffer");
        m_Status = MTLCommandBufferStatusError;
        fence = VK_NULL_HANDLE; // nothing will signal it: the completion thread finishes at once
    }
    vulkan.Completion().Watch(fence, [this] {
        Complete();
        release();
    });
}

void MTLCommandBuffer::Complete()
{
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Status != MTLCommandBufferStatusError)
            m_Status = MTLCommandBufferStatusCompleted;
        handlers.swap(m_Handlers);
    }
    for (Handler& handler : handlers)
        handler(this);
    {
        std::lock_guard lock(m_Mutex);
        m_HandlersRun = true;
    }
    m_Completed.notify_all();
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock lock(m_Mutex);
    m_Completed.wait(lock, [this] { return m_HandlersRun; });
}

void MTLCommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard lock(m_Mutex);
    if (status() >= MTLCommandBufferStatusCommitted)
    {
        ReportMetalLayerFailure("a completed handler was added after commit and is ignored");
        return;
    }
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::Keep(MTLObject* object)
{
    // Rebinding the object kept last (the same page at another offset) needs no second reference.
    if (object && (m_Kept.empty() || m_Kept.back().get() != object))
        m_Kept.push_back(MTLRef<MTLObject>::Share(object));
}

void MTLCommandBuffer::presentDrawable(CAMetalDrawable* drawable)
{
    if (!drawable)
        return;
    Keep(drawable);
    addCompletedHandler([drawable](MTLCommandBuffer*) { drawable->present(); });
}

bool MTLCommandBuffer::CanEncode() const
{
    if (m_EncoderOpen || status() >= MTLCommandBufferStatusCommitted || !m_Commands)
    {
        ReportMetalLayerFailure("an encoder was asked for while another is open or after commit");
        return false;
    }
    return true;
}

void MTLCommandBuffer::EncoderEnded()
{
    FullBarrier(static_cast<VkCommandBuffer>(m_Commands));
    m_EncoderOpen = false;
}

MTLBlitCommandEncoder* MTLCommandBuffer::blitCommandEncoder()
{
    if (!CanEncode())
        return nullptr;
    m_EncoderOpen = true;
    return Autorelease(new MTLBlitCommandEncoder(this));
}

MTLComputeCommandEncoder* MTLCommandBuffer::computeCommandEncoder()
{
    if (!CanEncode())
        return nullptr;
    m_EncoderOpen = true;
    return Autorelease(new MTLComputeCommandEncoder(this));
}

MTLRenderCommandEncoder* MTLCommandBuffer::renderCommandEncoderWithDescriptor(
    const MTLRenderPassDescriptor* descriptor)
{
    if (!descriptor || !CanEncode())
        return nullptr;
    MTLRenderCommandEncoder* encoder = MTLRenderCommandEncoder::Create(this, *descriptor);
    if (!encoder)
        return nullptr;
    m_EncoderOpen = true;
    return Autorelease(encoder);
}

MTLParallelRenderCommandEncoder* MTLCommandBuffer::parallelRenderCommandEncoderWithDescriptor(
    const MTLRenderPassDescriptor* descriptor)
{
    if (!descriptor || !CanEncode())
        return nullptr;
    MTLParallelRenderCommandEncoder* encoder = MTLParallelRenderCommandEncoder::Create(this, *descriptor);
    if (!encoder)
        return nullptr;
    m_EncoderOpen = true;
    return Autorelease(encoder);
}
