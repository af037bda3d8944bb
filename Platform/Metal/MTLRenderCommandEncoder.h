#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

class MTLCommandBuffer;
class MTLRenderPassDescriptor;

// One render pass: its attachments are loaded (kept, cleared or left undefined) when it is
// made, and stored or resolved when encoding ends.
class MTLRenderCommandEncoder : public MTLObject
{
public:
    // Null, with the cause printed, for a pass without attachments or with unusable ones.
    static MTLRenderCommandEncoder* Create(MTLCommandBuffer* commandBuffer,
                                           const MTLRenderPassDescriptor& descriptor);

    // Top-left origin, depth 0 to 1; the whole target until set.
    void setViewport(MTLViewport viewport) { m_Viewport = viewport; }
    MTLViewport Viewport() const { return m_Viewport; }
    void endEncoding();

private:
    explicit MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer);
    ~MTLRenderCommandEncoder() override;
    bool Begin(const MTLRenderPassDescriptor& descriptor);

    MTLCommandBuffer* m_CommandBuffer;
    MTLViewport m_Viewport;
    bool m_Ended = true;
};
