#include "Platform/Metal/MTLRenderCommandEncoder.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>
#include <array>
#include <vector>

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

MTLRenderCommandEncoder* MTLRenderCommandEncoder::CreateSubEncoder(MTLCommandBuffer* commandBuffer,
                                                                   MTLViewport whole)
{
    auto* encoder = new MTLRenderCommandEncoder(commandBuffer);
    encoder->m_IsSubEncoder = true;
    encoder->m_Viewport = whole;
    encoder->m_Ended = false;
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

bool MTLRenderCommandEncoder::KeepCall(Call call, MTLObject* uses)
{
    if (m_Ended)
    {
        ReportMetalLayerFailure("a call on a sub-encoder after its endEncoding was ignored");
        return true;
    }
    if (uses && (m_Kept.empty() || m_Kept.back().get() != uses))
        m_Kept.push_back(MTLRef<MTLObject>::Share(uses));
    m_Calls.push_back(std::move(call));
    return true;
}

void MTLRenderCommandEncoder::Replay(const std::vector<Call>& calls)
{
    // Each sub-encoder starts as a new encoder of the pass does: nothing bound, the whole
    // target as viewport and scissor.
    m_Viewport = {0, 0, static_cast<double>(m_WholeWidth), static_cast<double>(m_WholeHeight), 0, 1};
    m_Scissor = {0, 0, m_WholeWidth, m_WholeHeight};
    m_CullMode = MTLCullModeNone;
    m_Winding = MTLWindingClockwise;
    m_FillMode = MTLTriangleFillModeFill;
    m_Pipeline = nullptr;
    m_PipelineBound = false;
    m_DepthStencil = nullptr;
    m_StencilReference = 0;
    m_DepthBias = m_SlopeScale = m_BiasClamp = 0;
    m_Buffers = {};
    m_Textures = {};
    m_Samplers = {};
    m_RecordedValid = false;
    for (const Call& call : calls)
        call(*this);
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
    const auto& depthAttachment = descriptor.depthAttachment;
    const auto& stencilAttachment = descriptor.stencilAttachment;
    const bool hasDepth = static_cast<bool>(depthAttachment.texture);
    bool hasStencil = static_cast<bool>(stencilAttachment.texture);
    // Vulkan renders depth and stencil of one image only: a separate stencil texture is rendered
    // in the depth texture's own stencil, copied in when loaded and out when stored.
    const bool paired = hasDepth && hasStencil && depthAttachment.texture.get() != stencilAttachment.texture.get();
    if (paired && (!depthAttachment.texture->HoldsStencil() ||
                   stencilAttachment.texture->sampleCount() != depthAttachment.texture->sampleCount() ||
                   LevelSize(stencilAttachment).width != LevelSize(depthAttachment).width ||
                   LevelSize(stencilAttachment).height != LevelSize(depthAttachment).height))
    {
        ReportMetalLayerFailure("a stencil attachment that does not match its depth attachment is left out");
        hasStencil = false;
    }
    if ((hasDepth && !Attachment(depthAttachment, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT, depth)) ||
        (hasStencil && !Attachment(stencilAttachment, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT, stencil)))
    {
        ReportMetalLayerFailure("the depth or stencil attachment has no level or slice to render to");
        return false;
    }
    if (paired && hasStencil)
    {
        stencil.imageView = depth.imageView;
        stencil.resolveMode = VK_RESOLVE_MODE_NONE;
        stencil.resolveImageView = VK_NULL_HANDLE;
        if (stencilAttachment.loadAction == MTLLoadActionLoad)
            CopyStencil(stencilAttachment.texture.get(), stencilAttachment.level, stencilAttachment.slice,
                        depthAttachment.texture.get(), depthAttachment.level, depthAttachment.slice);
        if (Stores(stencilAttachment.storeAction))
        {
            m_StoreStencilTo = stencilAttachment.texture.get();
            m_StencilLevel = stencilAttachment.level;
            m_StencilSlice = stencilAttachment.slice;
            m_StencilHolder = depthAttachment.texture.get();
            m_HolderLevel = depthAttachment.level;
            m_HolderSlice = depthAttachment.slice;
        }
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

    for (const auto& color : descriptor.colorAttachments)
    {
        m_CommandBuffer->Keep(color.texture.get());
        m_CommandBuffer->Keep(color.resolveTexture.get());
    }
    m_CommandBuffer->Keep(descriptor.depthAttachment.texture.get());
    m_CommandBuffer->Keep(descriptor.stencilAttachment.texture.get());
    // The pass covers what every attachment has.
    VkExtent2D size = LevelSize(*first);
    auto narrow = [&](const MTLRenderPassAttachmentDescriptor& attachment) {
        if (!attachment.texture)
            return;
        const VkExtent2D own = LevelSize(attachment);
        size = {std::min(size.width, own.width), std::min(size.height, own.height)};
    };
    for (const auto& color : descriptor.colorAttachments)
        narrow(color);
    if (hasDepth)
        narrow(descriptor.depthAttachment);
    if (hasStencil)
        narrow(descriptor.stencilAttachment);
    auto rendering = VkInfo<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rendering.renderArea = {{0, 0}, size};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachments = colors.data();
    rendering.pDepthAttachment = hasDepth ? &depth : nullptr;
    rendering.pStencilAttachment = hasStencil ? &stencil : nullptr;
    vkCmdBeginRendering(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), &rendering);
    m_Viewport = {0, 0, static_cast<double>(size.width), static_cast<double>(size.height), 0, 1};
    m_Scissor = {0, 0, size.width, size.height};
    m_WholeWidth = size.width;
    m_WholeHeight = size.height;
    m_Ended = false;
    return true;
}

void MTLRenderCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    m_Ended = true;
    if (m_IsSubEncoder)
        return;
    vkCmdEndRendering(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()));
    if (m_StoreStencilTo)
    {
        FullBarrier(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()));
        CopyStencil(m_StencilHolder, m_HolderLevel, m_HolderSlice, m_StoreStencilTo, m_StencilLevel, m_StencilSlice);
    }
    m_CommandBuffer->EncoderEnded();
}

void MTLRenderCommandEncoder::CopyStencil(MTLTexture* from, NSUInteger fromLevel, NSUInteger fromSlice,
                                          MTLTexture* to, NSUInteger toLevel, NSUInteger toSlice)
{
    const NSUInteger width = std::max<NSUInteger>(from->width() >> fromLevel, 1);
    const NSUInteger height = std::max<NSUInteger>(from->height() >> fromLevel, 1);
    MTLBuffer* staging = m_CommandBuffer->device()->newBufferWithLength(width * height, MTLResourceStorageModeShared);
    if (!staging)
        return ReportMetalLayerFailure("no memory to carry a stencil attachment's contents");
    m_CommandBuffer->Keep(staging);
    staging->release();
    auto commands = static_cast<VkCommandBuffer>(m_CommandBuffer->Commands());
    VkBufferImageCopy copy{};
    copy.imageExtent = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    copy.imageSubresource = {VK_IMAGE_ASPECT_STENCIL_BIT, from->VulkanLevel(fromLevel), from->VulkanSlice(fromSlice), 1};
    vkCmdCopyImageToBuffer(commands, static_cast<VkImage>(from->Image()), VK_IMAGE_LAYOUT_GENERAL,
                           static_cast<VkBuffer>(staging->Handle()), 1, &copy);
    FullBarrier(commands);
    copy.imageSubresource = {VK_IMAGE_ASPECT_STENCIL_BIT, to->VulkanLevel(toLevel), to->VulkanSlice(toSlice), 1};
    vkCmdCopyBufferToImage(commands, static_cast<VkBuffer>(staging->Handle()), static_cast<VkImage>(to->Image()),
                           VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    FullBarrier(commands);
}

void MTLRenderCommandEncoder::setViewport(MTLViewport viewport)
{
    m_Viewport = viewport;
    Defer([viewport](MTLRenderCommandEncoder& pass) { pass.setViewport(viewport); });
}

void MTLRenderCommandEncoder::setScissorRect(MTLScissorRect rect)
{
    if (!Defer([rect](MTLRenderCommandEncoder& pass) { pass.setScissorRect(rect); }))
        m_Scissor = rect;
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    if (!Defer([mode](MTLRenderCommandEncoder& pass) { pass.setCullMode(mode); }))
        m_CullMode = mode;
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    if (!Defer([winding](MTLRenderCommandEncoder& pass) { pass.setFrontFacingWinding(winding); }))
        m_Winding = winding;
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode)
{
    if (!Defer([mode](MTLRenderCommandEncoder& pass) { pass.setTriangleFillMode(mode); }))
        m_FillMode = mode;
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (!Defer([value](MTLRenderCommandEncoder& pass) { pass.setStencilReferenceValue(value); }))
        m_StencilReference = value;
}

void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setDepthBias(depthBias, slopeScale, clamp); }))
        return;
    m_DepthBias = depthBias;
    m_SlopeScale = slopeScale;
    m_BiasClamp = clamp;
}

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* state)
{
    if (Defer([state](MTLRenderCommandEncoder& pass) { pass.setRenderPipelineState(state); }, state))
        return;
    m_CommandBuffer->Keep(state);
    if (state != m_Pipeline)
        m_PipelineBound = false;
    m_Pipeline = state;
}

void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setVertexBuffer(buffer, offset, index); }, buffer))
        return;
    if (index >= kBufferSlots)
        return ReportMetalLayerFailure("vertex buffer index " + std::to_string(index) + " is above 30");
    m_CommandBuffer->Keep(buffer);
    m_Buffers[0][index] = {buffer, offset};
}

void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setFragmentBuffer(buffer, offset, index); }, buffer))
        return;
    if (index >= kBufferSlots)
        return ReportMetalLayerFailure("fragment buffer index " + std::to_string(index) + " is above 30");
    m_CommandBuffer->Keep(buffer);
    m_Buffers[1][index] = {buffer, offset};
}

void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* texture, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setVertexTexture(texture, index); }, texture))
        return;
    if (index >= kTextureSlots)
        return ReportMetalLayerFailure("vertex texture index " + std::to_string(index) + " is above 31");
    m_CommandBuffer->Keep(texture);
    m_Textures[0][index] = texture;
}

void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* texture, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setFragmentTexture(texture, index); }, texture))
        return;
    if (index >= kTextureSlots)
        return ReportMetalLayerFailure("fragment texture index " + std::to_string(index) + " is above 31");
    m_CommandBuffer->Keep(texture);
    m_Textures[1][index] = texture;
}

void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* sampler, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setVertexSamplerState(sampler, index); }, sampler))
        return;
    if (index >= kSamplerSlots)
        return ReportMetalLayerFailure("vertex sampler index " + std::to_string(index) + " is above 15");
    m_CommandBuffer->Keep(sampler);
    m_Samplers[0][index] = sampler;
}

void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* sampler, NSUInteger index)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) { pass.setFragmentSamplerState(sampler, index); }, sampler))
        return;
    if (index >= kSamplerSlots)
        return ReportMetalLayerFailure("fragment sampler index " + std::to_string(index) + " is above 15");
    m_CommandBuffer->Keep(sampler);
    m_Samplers[1][index] = sampler;
}

namespace
{
VkPrimitiveTopology TopologyOf(MTLPrimitiveType type)
{
    switch (type)
    {
    case MTLPrimitiveTypePoint: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case MTLPrimitiveTypeLine: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case MTLPrimitiveTypeLineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case MTLPrimitiveTypeTriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

const char* StageName(int stage)
{
    return stage == 0 ? "vertex" : "fragment";
}
} // namespace

bool MTLRenderCommandEncoder::PushBindings()
{
    const auto& bindings = m_Pipeline->Bindings();
    const auto& constantSamplers = m_Pipeline->ConstantSamplers();
    std::vector<VkDescriptorBufferInfo> buffers;
    std::vector<VkDescriptorImageInfo> images;
    buffers.reserve(bindings.size());
    images.reserve(bindings.size() + constantSamplers.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (const auto& [binding, sampler] : constantSamplers)
    {
        images.push_back({static_cast<VkSampler>(sampler), VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED});
        auto write = VkInfo<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = binding;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
        write.pImageInfo = &images.back();
        writes.push_back(write);
    }
    const VkDeviceSize alignment =
        m_CommandBuffer->device()->Vulkan().Properties().limits.minUniformBufferOffsetAlignment;
    const VkDeviceSize uniformRange = m_CommandBuffer->device()->Vulkan().Properties().limits.maxUniformBufferRange;
    for (const auto& [binding, kind] : bindings)
    {
        const int stage = binding >= MTLFunctionInterface::kFragmentBase ? 1 : 0;
        const uint32_t local = binding - (stage ? MTLFunctionInterface::kFragmentBase : 0);
        const auto type = static_cast<VkDescriptorType>(kind);
        auto write = VkInfo<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = binding;
        write.descriptorCount = 1;
        write.descriptorType = type;
        if (type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER || type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)
        {
            const BufferBinding& bound = m_Buffers[stage][local];
            if (!bound.buffer || bound.offset >= bound.buffer->length() ||
                (type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER && bound.offset % alignment))
            {
                ReportMetalLayerFailure(std::string("a draw was skipped: no usable ") + StageName(stage) +
                                        " buffer at index " + std::to_string(local));
                return false;
            }
            // A constant buffer bound inside a large buffer sees at most the device's range.
            const VkDeviceSize range = type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                                           ? std::min<VkDeviceSize>(bound.buffer->length() - bound.offset, uniformRange)
                                           : VK_WHOLE_SIZE;
            buffers.push_back({static_cast<VkBuffer>(bound.buffer->Handle()), bound.offset, range});
            write.pBufferInfo = &buffers.back();
        }
        else if (type == VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)
        {
            MTLTexture* texture = m_Textures[stage][local - MTLFunctionInterface::kTextureBinding];
            void* view = texture ? texture->SampledView() : nullptr;
            if (!view)
            {
                ReportMetalLayerFailure(std::string("a draw was skipped: no ") + StageName(stage) +
                                        " texture at index " +
                                        std::to_string(local - MTLFunctionInterface::kTextureBinding));
                return false;
            }
            images.push_back({VK_NULL_HANDLE, static_cast<VkImageView>(view), VK_IMAGE_LAYOUT_GENERAL});
            write.pImageInfo = &images.back();
        }
        else
        {
            const uint32_t index = local - MTLFunctionInterface::kSamplerBinding;
            MTLSamplerState* sampler = index < kSamplerSlots ? m_Samplers[stage][index] : nullptr;
            if (!sampler)
            {
                ReportMetalLayerFailure(std::string("a draw was skipped: no ") + StageName(stage) +
                                        " sampler state at index " + std::to_string(index));
                return false;
            }
            images.push_back({static_cast<VkSampler>(sampler->Handle()), VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED});
            write.pImageInfo = &images.back();
        }
        writes.push_back(write);
    }
    if (!writes.empty())
        m_CommandBuffer->device()->Vulkan().PushDescriptorSet()(
            static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), VK_PIPELINE_BIND_POINT_GRAPHICS,
            static_cast<VkPipelineLayout>(m_Pipeline->Layout()), 0, static_cast<uint32_t>(writes.size()),
            writes.data());
    return true;
}

bool MTLRenderCommandEncoder::PrepareDraw(MTLPrimitiveType type)
{
    if (m_Ended)
    {
        ReportMetalLayerFailure("a draw after endEncoding was skipped");
        return false;
    }
    if (!m_Pipeline)
    {
        ReportMetalLayerFailure("a draw without a render pipeline state was skipped");
        return false;
    }
    auto commands = static_cast<VkCommandBuffer>(m_CommandBuffer->Commands());
    if (!m_PipelineBound)
    {
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, static_cast<VkPipeline>(m_Pipeline->Pipeline()));
        m_PipelineBound = true;
    }
    if (!PushBindings())
        return false;
    const bool all = !m_RecordedValid;
    RecordedState& recorded = m_Recorded;
    for (uint32_t index = 0; index < kBufferSlots; ++index)
        if (const BufferBinding& bound = m_Buffers[0][index]; bound.buffer)
        {
            BufferBinding& last = recorded.vertexBuffers[index];
            if (!all && last.buffer == bound.buffer && last.offset == bound.offset)
                continue;
            last = bound;
            const VkBuffer buffer = static_cast<VkBuffer>(bound.buffer->Handle());
            const VkDeviceSize offset = bound.offset;
            vkCmdBindVertexBuffers(commands, index, 1, &buffer, &offset);
        }
    const auto& v = m_Viewport;
    const auto& r = recorded.viewport;
    if (all || v.originX != r.originX || v.originY != r.originY || v.width != r.width || v.height != r.height ||
        v.znear != r.znear || v.zfar != r.zfar)
    {
        recorded.viewport = v;
        // The viewport's height is negative, so that y grows downwards from the top-left origin.
        const VkViewport viewport{static_cast<float>(v.originX), static_cast<float>(v.originY + v.height),
                                  static_cast<float>(v.width), -static_cast<float>(v.height),
                                  static_cast<float>(v.znear), static_cast<float>(v.zfar)};
        vkCmdSetViewport(commands, 0, 1, &viewport);
    }
    const auto& c = m_Scissor;
    if (all || c.x != recorded.scissor.x || c.y != recorded.scissor.y || c.width != recorded.scissor.width ||
        c.height != recorded.scissor.height)
    {
        recorded.scissor = c;
        const VkRect2D scissor{{static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)},
                               {static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height)}};
        vkCmdSetScissor(commands, 0, 1, &scissor);
    }
    if (all || m_CullMode != recorded.cullMode)
        vkCmdSetCullMode(commands, m_CullMode == MTLCullModeFront  ? VK_CULL_MODE_FRONT_BIT
                                   : m_CullMode == MTLCullModeBack ? VK_CULL_MODE_BACK_BIT
                                                                   : VK_CULL_MODE_NONE);
    if (all || m_Winding != recorded.winding)
        vkCmdSetFrontFace(commands, m_Winding == MTLWindingClockwise ? VK_FRONT_FACE_CLOCKWISE
                                                                     : VK_FRONT_FACE_COUNTER_CLOCKWISE);
    if (all || type != recorded.topology)
        vkCmdSetPrimitiveTopology(commands, TopologyOf(type));
    if (all || m_FillMode != recorded.fillMode)
        ApplyFillMode(commands);
    if (all || m_DepthBias != recorded.depthBias || m_BiasClamp != recorded.biasClamp ||
        m_SlopeScale != recorded.slopeScale)
        vkCmdSetDepthBias(commands, m_DepthBias, m_BiasClamp, m_SlopeScale);
    // Depth-stencil states are immutable and kept alive by the command buffer, so the object
    // names its state.
    if (all || m_DepthStencil != recorded.depthStencil || m_StencilReference != recorded.stencilReference)
        ApplyDepthStencil(commands);
    recorded.cullMode = m_CullMode;
    recorded.winding = m_Winding;
    recorded.topology = type;
    recorded.fillMode = m_FillMode;
    recorded.depthBias = m_DepthBias;
    recorded.biasClamp = m_BiasClamp;
    recorded.slopeScale = m_SlopeScale;
    recorded.depthStencil = m_DepthStencil;
    recorded.stencilReference = m_StencilReference;
    m_RecordedValid = true;
    return true;
}

void MTLRenderCommandEncoder::ApplyFillMode(void* recording)
{
    const auto setPolygonMode = m_CommandBuffer->device()->Vulkan().SetPolygonMode();
    if (setPolygonMode)
        return setPolygonMode(static_cast<VkCommandBuffer>(recording),
                              m_FillMode == MTLTriangleFillModeLines ? VK_POLYGON_MODE_LINE : VK_POLYGON_MODE_FILL);
    if (m_FillMode == MTLTriangleFillModeLines && !m_FillModeReported)
    {
        m_FillModeReported = true;
        ReportMetalLayerFailure("the device sets no polygon mode per draw: triangles stay filled");
    }
}

void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* state)
{
    if (Defer([state](MTLRenderCommandEncoder& pass) { pass.setDepthStencilState(state); }, state))
        return;
    m_CommandBuffer->Keep(state);
    m_DepthStencil = state;
}

void MTLRenderCommandEncoder::ApplyDepthStencil(void* recording) const
{
    auto commands = static_cast<VkCommandBuffer>(recording);
    const MTLCompareFunction compare = m_DepthStencil ? m_DepthStencil->DepthCompare() : MTLCompareFunctionAlways;
    const bool write = m_DepthStencil && m_DepthStencil->DepthWrite();
    // Vulkan writes depth only while its test is on; an always-passing test changes nothing else.
    vkCmdSetDepthTestEnable(commands, compare != MTLCompareFunctionAlways || write);
    vkCmdSetDepthWriteEnable(commands, write);
    vkCmdSetDepthCompareOp(commands, static_cast<VkCompareOp>(compare));
    const bool stencil = m_DepthStencil && (m_DepthStencil->Front() || m_DepthStencil->Back());
    vkCmdSetStencilTestEnable(commands, stencil);
    const MTLStencilDescriptor passing;
    for (const auto face : {VK_STENCIL_FACE_FRONT_BIT, VK_STENCIL_FACE_BACK_BIT})
    {
        const auto& chosen = !m_DepthStencil ? std::optional<MTLStencilDescriptor>()
                             : face == VK_STENCIL_FACE_FRONT_BIT ? m_DepthStencil->Front()
                                                                 : m_DepthStencil->Back();
        const MTLStencilDescriptor& test = chosen ? *chosen : passing;
        vkCmdSetStencilOp(commands, face, static_cast<VkStencilOp>(test.stencilFailureOperation),
                          static_cast<VkStencilOp>(test.depthStencilPassOperation),
                          static_cast<VkStencilOp>(test.depthFailureOperation),
                          static_cast<VkCompareOp>(test.stencilCompareFunction));
        vkCmdSetStencilCompareMask(commands, face, test.readMask);
        vkCmdSetStencilWriteMask(commands, face, chosen ? test.writeMask : 0);
    }
    vkCmdSetStencilReference(commands, VK_STENCIL_FACE_FRONT_AND_BACK, m_StencilReference);
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart,
                                             NSUInteger vertexCount, NSUInteger instanceCount)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) {
            pass.drawPrimitives(type, vertexStart, vertexCount, instanceCount);
        }))
        return;
    if (vertexCount == 0 || instanceCount == 0 || !PrepareDraw(type))
        return;
    vkCmdDraw(static_cast<VkCommandBuffer>(m_CommandBuffer->Commands()), static_cast<uint32_t>(vertexCount),
              static_cast<uint32_t>(instanceCount), static_cast<uint32_t>(vertexStart), 0);
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount,
                                                    MTLIndexType indexType, MTLBuffer* indexBuffer,
                                                    NSUInteger indexBufferOffset, NSUInteger instanceCount)
{
    if (Defer([=](MTLRenderCommandEncoder& pass) {
            pass.drawIndexedPrimitives(type, indexCount, indexType, indexBuffer, indexBufferOffset, instanceCount);
        }, indexBuffer))
        return;
    const NSUInteger indexSize = indexType == MTLIndexTypeUInt16 ? 2 : 4;
    if (!indexBuffer || indexBufferOffset % indexSize ||
        indexBufferOffset > indexBuffer->length() ||
        indexCount > (indexBuffer->length() - indexBufferOffset) / indexSize)
    {
        ReportMetalLayerFailure("an indexed draw whose indices lie outside their buffer was skipped");
        return;
    }
    if (indexCount == 0 || instanceCount == 0 || !PrepareDraw(type))
        return;
    m_CommandBuffer->Keep(indexBuffer);
    auto commands = static_cast<VkCommandBuffer>(m_CommandBuffer->Commands());
    vkCmdBindIndexBuffer(commands, static_cast<VkBuffer>(indexBuffer->Handle()), indexBufferOffset,
                         indexType == MTLIndexTypeUInt16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
    vkCmdDrawIndexed(commands, static_cast<uint32_t>(indexCount), static_cast<uint32_t>(instanceCount), 0, 0, 0);
}
