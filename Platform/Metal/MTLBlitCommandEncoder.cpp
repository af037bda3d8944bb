#include "Platform/Metal/MTLBlitCommandEncoder.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/VulkanDevice.h"

namespace
{
VkOffset3D Offset(MTLOrigin origin)
{
    return {static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y),
            static_cast<int32_t>(origin.z)};
}

VkExtent3D Extent(MTLSize size)
{
    return {static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height),
            static_cast<uint32_t>(size.depth)};
}

VkImageSubresourceLayers Layers(const MTLTexture* texture, NSUInteger slice, NSUInteger level)
{
    const bool is3D = texture->textureType() == MTLTextureType3D;
    return {texture->Aspect(), texture->VulkanLevel(level), is3D ? 0u : texture->VulkanSlice(slice), 1};
}

bool SpanFits(NSUInteger offset, NSUInteger size, NSUInteger length)
{
    return offset <= length && size <= length - offset;
}

// A buffer-image copy whose buffer rows are `bytesPerRow` apart, or false when the rows are
// not whole pixels or the buffer is too short for the region.
bool BufferImageCopy(const MTLTexture* texture, NSUInteger slice, NSUInteger level, MTLOrigin origin,
                     MTLSize size, const MTLBuffer* buffer, NSUInteger offset,
                     NSUInteger bytesPerRow, NSUInteger bytesPerImage, VkBufferImageCopy& copy)
{
    if (!texture->Contains({origin, size}, level, slice) || texture->IsStoredDecoded())
        return false;
    const NSUInteger pixel = texture->BytesPerPixel();
    const NSUInteger image = bytesPerImage ? bytesPerImage : bytesPerRow * size.height;
    if (!pixel || bytesPerRow % pixel || bytesPerRow < size.width * pixel || image % bytesPerRow ||
        size.width == 0 || size.height == 0 || size.depth == 0)
        return false;
    const NSUInteger needed = image * (size.depth - 1) + bytesPerRow * (size.height - 1) +
                              size.width * pixel;
    if (!SpanFits(offset, needed, buffer->length()))
        return false;
    copy = {};
    copy.bufferOffset = offset;
    copy.bufferRowLength = static_cast<uint32_t>(bytesPerRow / pixel);
    copy.bufferImageHeight = static_cast<uint32_t>(image / bytesPerRow);
    copy.imageSubresource = Layers(texture, slice, level);
    copy.imageOffset = Offset(origin);
    copy.imageExtent = Extent(size);
    return true;
}
} // namespace

MTLBlitCommandEncoder::MTLBlitCommandEncoder(MTLCommandBuffer* commandBuffer)
    : m_CommandBuffer(Retain(commandBuffer))
{
}

MTLBlitCommandEncoder::~MTLBlitCommandEncoder()
{
    if (!m_Ended)
        endEncoding();
    m_CommandBuffer->release();
}

void* MTLBlitCommandEncoder::Recording() const
{
    if (m_Ended)
    {
        ReportMetalLayerFailure("a blit was encoded after endEncoding and is ignored");
        return nullptr;
    }
    return m_CommandBuffer->Commands();
}

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, NSUInteger sourceOffset,
                                           MTLBuffer* destination, NSUInteger destinationOffset,
                                           NSUInteger size)
{
    auto commands = static_cast<VkCommandBuffer>(Recording());
    if (!commands || !source || !destination || size == 0)
        return;
    if (!SpanFits(sourceOffset, size, source->length()) ||
        !SpanFits(destinationOffset, size, destination->length()))
    {
        ReportMetalLayerFailure("a buffer copy outside its buffers was not encoded");
        return;
    }
    m_CommandBuffer->Keep(source);
    m_CommandBuffer->Keep(destination);
    VkBufferCopy copy{sourceOffset, destinationOffset, size};
    vkCmdCopyBuffer(commands, static_cast<VkBuffer>(source->Handle()),
                    static_cast<VkBuffer>(destination->Handle()), 1, &copy);
    FullBarrier(commands);
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, NSUInteger sourceSlice,
                                            NSUInteger sourceLevel, MTLOrigin sourceOrigin,
                                            MTLSize sourceSize, MTLTexture* destination,
                                            NSUInteger destinationSlice,
                                            NSUInteger destinationLevel,
                                            MTLOrigin destinationOrigin)
{
    auto commands = static_cast<VkCommandBuffer>(Recording());
    if (!commands || !source || !destination)
        return;
    if (!source->Contains({sourceOrigin, sourceSize}, sourceLevel, sourceSlice) ||
        !destination->Contains({destinationOrigin, sourceSize}, destinationLevel, destinationSlice) ||
        source->BytesPerPixel() != destination->BytesPerPixel() ||
        source->sampleCount() != destination->sampleCount())
    {
        ReportMetalLayerFailure("a texture copy outside its textures or between incompatible "
                                "formats was not encoded");
        return;
    }
    m_CommandBuffer->Keep(source);
    m_CommandBuffer->Keep(destination);
    destination->ForgetKeptBlocks(destinationLevel, destinationSlice);
    VkImageCopy copy{};
    copy.srcSubresource = Layers(source, sourceSlice, sourceLevel);
    copy.srcOffset = Offset(sourceOrigin);
    copy.dstSubresource = Layers(destination, destinationSlice, destinationLevel);
    copy.dstOffset = Offset(destinationOrigin);
    copy.extent = Extent(sourceSize);
    vkCmdCopyImage(commands, static_cast<VkImage>(source->Image()), VK_IMAGE_LAYOUT_GENERAL,
                   static_cast<VkImage>(destination->Image()), VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    FullBarrier(commands);
}

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, NSUInteger sourceOffset,
                                           NSUInteger sourceBytesPerRow,
                                           NSUInteger sourceBytesPerImage, MTLSize sourceSize,
                                           MTLTexture* destination, NSUInteger destinationSlice,
                                           NSUInteger destinationLevel,
                                           MTLOrigin destinationOrigin)
{
    auto commands = static_cast<VkCommandBuffer>(Recording());
    if (!commands || !source || !destination)
        return;
    VkBufferImageCopy copy;
    if (!BufferImageCopy(destination, destinationSlice, destinationLevel, destinationOrigin,
                         sourceSize, source, sourceOffset, sourceBytesPerRow, sourceBytesPerImage,
                         copy))
    {
        ReportMetalLayerFailure("a buffer-to-texture copy with rows or size that do not fit was "
                                "not encoded");
        return;
    }
    m_CommandBuffer->Keep(source);
    m_CommandBuffer->Keep(destination);
    destination->ForgetKeptBlocks(destinationLevel, destinationSlice);
    vkCmdCopyBufferToImage(commands, static_cast<VkBuffer>(source->Handle()),
                           static_cast<VkImage>(destination->Image()), VK_IMAGE_LAYOUT_GENERAL, 1,
                           &copy);
    FullBarrier(commands);
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, NSUInteger sourceSlice,
                                            NSUInteger sourceLevel, MTLOrigin sourceOrigin,
                                            MTLSize sourceSize, MTLBuffer* destination,
                                            NSUInteger destinationOffset,
                                            NSUInteger destinationBytesPerRow,
                                            NSUInteger destinationBytesPerImage)
{
    auto commands = static_cast<VkCommandBuffer>(Recording());
    if (!commands || !source || !destination)
        return;
    VkBufferImageCopy copy;
    if (!BufferImageCopy(source, sourceSlice, sourceLevel, sourceOrigin, sourceSize, destination,
                         destinationOffset, destinationBytesPerRow, destinationBytesPerImage, copy))
    {
        ReportMetalLayerFailure("a texture-to-buffer copy with rows or size that do not fit was "
                                "not encoded");
        return;
    }
    m_CommandBuffer->Keep(source);
    m_CommandBuffer->Keep(destination);
    vkCmdCopyImageToBuffer(commands, static_cast<VkImage>(source->Image()), VK_IMAGE_LAYOUT_GENERAL,
                           static_cast<VkBuffer>(destination->Handle()), 1, &copy);
    FullBarrier(commands);
}

void MTLBlitCommandEncoder::fillBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger length,
                                       unsigned char value)
{
    auto commands = static_cast<VkCommandBuffer>(Recording());
    if (!commands || !buffer || length == 0)
        return;
    if (!SpanFits(offset, length, buffer->length()) || offset % 4 || length % 4)
    {
        ReportMetalLayerFailure("a buffer fill outside its buffer or not in whole words was not "
                                "encoded");
        return;
    }
    m_CommandBuffer->Keep(buffer);
    vkCmdFillBuffer(commands, static_cast<VkBuffer>(buffer->Handle()), offset, length,
                    value * 0x01010101u);
    FullBarrier(commands);
}

void MTLBlitCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_CommandBuffer->EncoderEnded();
}
