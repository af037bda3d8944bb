#include "Platform/Metal/MTLComputeCommandEncoder.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>
#include <vector>

MTLComputeCommandEncoder::MTLComputeCommandEncoder(MTLCommandBuffer* commandBuffer)
    : m_CommandBuffer(Retain(commandBuffer))
{
}

MTLComputeCommandEncoder::~MTLComputeCommandEncoder()
{
    endEncoding();
    m_CommandBuffer->release();
}

void MTLComputeCommandEncoder::setComputePipelineState(MTLComputePipelineState* state)
{
    m_CommandBuffer->Keep(state);
    m_Pipeline = state;
}

void MTLComputeCommandEncoder::setBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index)
{
    if (index >= m_Buffers.size())
        return ReportMetalLayerFailure("compute buffer index " + std::to_string(index) + " is above 30");
    m_CommandBuffer->Keep(buffer);
    m_Buffers[index] = {buffer, offset};
}

void MTLComputeCommandEncoder::setTexture(MTLTexture* texture, NSUInteger index)
{
    if (index >= m_Textures.size())
        return ReportMetalLayerFailure("compute texture index " + std::to_string(index) + " is above 31");
    m_CommandBuffer->Keep(texture);
    m_Textures[index] = texture;
}

bool MTLComputeCommandEncoder::PushBindings()
{
    const auto& bindings = m_Pipeline->Bindings();
    std::vector<VkDescriptorBufferInfo> buffers;
    std::vector<VkDescriptorImageInfo> images;
    buffers.reserve(bindings.size());
    images.reserve(bindings.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (const auto& [binding, kind] : bindings)
    {
        const auto type = static_cast<VkDescriptorType>(kind);
        auto write = VkInfo<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = binding;
        write.descriptorCount = 1;
        write.descriptorType = type;
        if (type == VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)
        {
            MTLTexture* texture = m_Textures[binding - MTLFunctionInterface::kTextureBinding];
            void* view = texture ? texture->SampledView() : nullptr;
            if (!view)
            {
                ReportMetalLayerFailure("a dispatch was skipped: no texture at index " +
                                        std::to_string(binding - MTLFunctionInterface::kTextureBinding));
                return false;
            }
            images.push_back({VK_NULL_HANDLE, static_cast<VkImageView>(view), VK_IMAGE_LAYOUT_GENERAL});
            write.pImageInfo = &images.back();
        }
        else
        {
            const BufferBinding& bound = m_Buffers[binding];
            if (!bound.buffer || bound.offset >= bound.buffer->length())
            {
                ReportMetalLayerFailure("a dispatch was skipped: no usable buffer at index " + std::to_string(binding));
                return false;
            }
            const VkDeviceSize range =
                type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                    ? std::min<VkDeviceSize>(bound.buffer->length() - bound.offset,
                                             m_CommandBuffer->device()->Vulkan().Properties().limits.maxUniformBufferRange)
                    : VK_WHOLE_SIZE;
            buffers.push_back({static_cast<VkBuffer>(bound.buffer->Handle()), bound.offset, range});
            write.pBufferInfo = &buffers.back();
        }
        writes.push_back(write);
    }
    if (!writes.empty())
        m_CommandBuffer->device()->Vulkan().PushDescriptorSet()(
            static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), VK_PIPELINE_BIND_POINT_COMPUTE,
            static_cast<VkPipelineLayout>(m_Pipeline->Layout()), 0, static_cast<uint32_t>(writes.size()),
            writes.data());
    return true;
}

bool MTLComputeCommandEncoder::PrepareDispatch(MTLSize threads)
{
    if (m_Ended)
        return ReportMetalLayerFailure("a dispatch after endEncoding was skipped"), false;
    if (!m_Pipeline)
        return ReportMetalLayerFailure("a dispatch without a compute pipeline state was skipped"), false;
    const NSUInteger total = threads.width * threads.height * threads.depth;
    if (threads.width == 0 || threads.height == 0 || threads.depth == 0 ||
        total > m_Pipeline->maxTotalThreadsPerThreadgroup())
        return ReportMetalLayerFailure("a dispatch of " + std::to_string(total) +
                                       " threads per thread group was refused: the pipeline allows " +
                                       std::to_string(m_Pipeline->maxTotalThreadsPerThreadgroup())),
               false;
    void* pipeline = m_Pipeline->PipelineFor(threads);
    if (!pipeline)
        return ReportMetalLayerFailure("the device made no pipeline for the dispatch's thread-group size"), false;
    vkCmdBindPipeline(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), VK_PIPELINE_BIND_POINT_COMPUTE,
                      static_cast<VkPipeline>(pipeline));
    return PushBindings();
}

void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize groups, MTLSize threads)
{
    if (!PrepareDispatch(threads) || groups.width == 0 || groups.height == 0 || groups.depth == 0)
        return;
    auto commands = static_cast<VkCommandBuffer>(m_CommandBuffer->Commands());
    vkCmdDispatch(commands, static_cast<uint32_t>(groups.width), static_cast<uint32_t>(groups.height),
                  static_cast<uint32_t>(groups.depth));
    FullBarrier(commands);
}

void MTLComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(MTLBuffer* buffer, NSUInteger offset,
                                                                      MTLSize threads)
{
    if (!buffer || offset % 4 != 0 || buffer->length() < 12 || offset > buffer->length() - 12)
        return ReportMetalLayerFailure("an indirect dispatch whose buffer holds no three group counts at offset " +
                                       std::to_string(offset) + " was skipped");
    if (!PrepareDispatch(threads))
        return;
    m_CommandBuffer->Keep(buffer);
    auto commands = static_cast<VkCommandBuffer>(m_CommandBuffer->Commands());
    vkCmdDispatchIndirect(commands, static_cast<VkBuffer>(buffer->Handle()), offset);
    FullBarrier(commands);
}

void MTLComputeCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_CommandBuffer->EncoderEnded();
}
