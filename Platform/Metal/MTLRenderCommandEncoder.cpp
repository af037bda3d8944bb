#include "Platform/Metal/MTLRenderCommandEncoder.h"

#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>
#include <array>

namespace
{
VkAttachmentLoadOp LoadOp(MTLLoadAction action)
{
    switch (action)
    {
    case MTLLoadActionLoad: return VK_ATTACHMENT_LOAD_OP_LOAD;
    case MTLLoadActionClear: return VK_ATTACHMENT_LOAD_OP_CLEAR;
    default: return VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    }
}

bool Stores(MTLStoreAction action)
{
    return action == MTLStoreActionStore || action == MTLStoreActionStoreAndMultisampleResolve;
}

bool Resolves(MTLStoreAction action)
{
    return action == MTLStoreActionMultisampleResolve ||
           action == MTLStoreActionStoreAndMultisampleResolve;
}

// The attachment's Vulkan form, or false when its texture (or resolve texture) has no view of
// the asked level and slice.
bool Attachment(const MTLRenderPassAttachmentDescriptor& attachment, VkResolveModeFlagBits resolve,
                VkRenderingAttachmentInfo& info)
{
    info = VkInfo<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    info.imageView = static_cast<VkImageView>(
        attachment.texture->AttachmentView(attachment.level, attachment.slice));
    if (!info.imageView)
        return false;
    info.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
    info.loadOp = LoadOp(attachment.loadAction);
    info.storeOp = Stores(attachment.storeAction) ? VK_ATTACHMENT_STORE_OP_STORE
                                                  : VK_ATTACHMENT_STORE_OP_DONT_CARE;
    if (Resolves(attachment.storeAction) && attachment.resolveTexture &&
        attachment.texture->sampleCount() > 1)
    {
        info.resolveMode = resolve;
        info.resolveImageLayout = VK_IMAGE_LAYOUT_GENERAL;
        info.resolveImageView = static_cast<VkImageView>(attachment.resolveTexture->AttachmentView(
            attachment.resolveLevel, attachment.resolveSlice));
        if (!info.resolveImageView)
            return false;
    }
    return true;
}

VkExtent2D LevelSize(const MTLRenderPassAttachmentDescriptor& attachment)
{
    const MTLTexture& texture = *attachment.texture.get();
    return {static_cast<uint32_t>(std::max<NSUInteger>(texture.width() >> attachment.level, 1)),
            static_cast<uint32_t>(std::max<NSUInteger>(texture.height() >> attachment.level, 1))};
}
} // namespace

MTLRenderCommandEncoder* MTLRenderCommandEncoder::Create(MTLCommandBuffer* commandBuffer,
                                                         const MTLRenderPassDescriptor& descriptor)
{
    auto* encoder = new MTLRenderCommandEncoder(commandBuffer);
    if (!encoder->Begin(descriptor))
    {
        encoder->release();
        return nullptr;
    }
    return encoder;
}

MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer)
    : m_CommandBuffer(Retain(commandBuffer))
{
}

MTLRenderCommandEncoder::~MTLRenderCommandEncoder()
{
    endEncoding();
    m_CommandBuffer->release();
}

bool MTLRenderCommandEncoder::Begin(const MTLRenderPassDescriptor& descriptor)
{
    std::array<VkRenderingAttachmentInfo, MTLRenderPassDescriptor::kMaxColorAttachments> colors;
    uint32_t colorCount = 0;
    const MTLRenderPassAttachmentDescriptor* first = nullptr;
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const auto& color = descriptor.colorAttachments[i];
        colors[i] = VkInfo<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        if (!color.texture)
            continue;
        if (!Attachment(color, VK_RESOLVE_MODE_AVERAGE_BIT, colors[i]))
        {
            ReportMetalLayerFailure("colour attachment " + std::to_string(i) +
                                    " has no level or slice to render to");
            return false;
        }
        colors[i].clearValue.color.float32[0] = static_cast<float>(color.clearColor.red);
        colors[i].clearValue.color.float32[1] = static_cast<float>(color.clearColor.green);
        colors[i].clearValue.color.float32[2] = static_cast<float>(color.clearColor.blue);
        colors[i].clearValue.color.float32[3] = static_cast<float>(color.clearColor.alpha);
        colorCount = static_cast<uint32_t>(i) + 1;
        first = first ? first : &color;
    }
    auto depth = VkInfo<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    auto stencil = VkInfo<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    const bool hasDepth = static_cast<bool>(descriptor.depthAttachment.texture);
    bool hasStencil = static_cast<bool>(descriptor.stencilAttachment.texture);
    if (hasDepth && hasStencil &&
        descriptor.depthAttachment.texture.get() != descriptor.stencilAttachment.texture.get())
    {
        // Vulkan renders depth and stencil of one image only.
        ReportMetalLayerFailure("depth and stencil attachments of different textures: the "
                                "stencil attachment is left out");
        hasStencil = false;
    }
    if ((hasDepth && !Attachment(descriptor.depthAttachment, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT, depth)) ||
        (hasStencil &&
         !Attachment(descriptor.stencilAttachment, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT, stencil)))
    {
        ReportMetalLayerFailure("the depth or stencil attachment has no level or slice to render to");
        return false;
    }
    depth.clearValue.depthStencil.depth = static_cast<float>(descriptor.depthAttachment.clearDepth);
    stencil.clearValue.depthStencil.stencil = descriptor.stencilAttachment.clearStencil;
    if (!first && hasDepth)
        first = &descriptor.depthAttachment;
    if (!first && hasStencil)
        first = &descriptor.stencilAttachment;
    if (!first)
    {
        ReportMetalLayerFailure("a render pass without attachments was not begun");
        return false;
    }

    const VkExtent2D size = LevelSize(*first);
    auto rendering = VkInfo<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rendering.renderArea = {{0, 0}, size};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachments = colors.data();
    rendering.pDepthAttachment = hasDepth ? &depth : nullptr;
    rendering.pStencilAttachment = hasStencil ? &stencil : nullptr;
    vkCmdBeginRendering(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), &rendering);
    m_Viewport = {0, 0, static_cast<double>(size.width), static_cast<double>(size.height), 0, 1};
    m_Ended = false;
    return true;
}

void MTLRenderCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    m_Ended = true;
    vkCmdEndRendering(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()));
    m_CommandBuffer->EncoderEnded();
}
