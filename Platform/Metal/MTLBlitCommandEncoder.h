#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

class MTLBuffer;
class MTLCommandBuffer;
class MTLTexture;

// Copies between buffers and textures, recorded into its command buffer in order.
class MTLBlitCommandEncoder : public MTLObject
{
public:
    void copyFromBuffer(MTLBuffer* source, NSUInteger sourceOffset, MTLBuffer* destination,
                        NSUInteger destinationOffset, NSUInteger size);
    void copyFromTexture(MTLTexture* source, NSUInteger sourceSlice, NSUInteger sourceLevel,
                         MTLOrigin sourceOrigin, MTLSize sourceSize, MTLTexture* destination,
                         NSUInteger destinationSlice, NSUInteger destinationLevel,
                         MTLOrigin destinationOrigin);
    void copyFromBuffer(MTLBuffer* source, NSUInteger sourceOffset, NSUInteger sourceBytesPerRow,
                        NSUInteger sourceBytesPerImage, MTLSize sourceSize,
                        MTLTexture* destination, NSUInteger destinationSlice,
                        NSUInteger destinationLevel, MTLOrigin destinationOrigin);
    void copyFromTexture(MTLTexture* source, NSUInteger sourceSlice, NSUInteger sourceLevel,
                         MTLOrigin sourceOrigin, MTLSize sourceSize, MTLBuffer* destination,
                         NSUInteger destinationOffset, NSUInteger destinationBytesPerRow,
                         NSUInteger destinationBytesPerImage);
    void fillBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger length, unsigned char value);
    void endEncoding();

private:
    friend class MTLCommandBuffer;
    explicit MTLBlitCommandEncoder(MTLCommandBuffer* commandBuffer);
    ~MTLBlitCommandEncoder() override;
    // The command buffer's recording while this encoder is open, else null (reported).
    void* Recording() const;

    MTLCommandBuffer* m_CommandBuffer;
    bool m_Ended = false;
};
