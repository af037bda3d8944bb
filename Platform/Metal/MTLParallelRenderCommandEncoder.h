#pragma once

#include "Platform/Metal/MTLObject.h"

#include <mutex>
#include <vector>

class MTLCommandBuffer;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;

// One render pass whose draws several threads record at once: each sub-encoder keeps its share
// of the calls apart, and when this encoder ends the pass runs the shares in the order the
// sub-encoders were made, whatever order they were recorded in. The pass's attachments load
// when the encoder is made and store when it ends, after every share.
class MTLParallelRenderCommandEncoder : public MTLObject
{
public:
    // A new autoreleased sub-encoder of the pass; null after endEncoding. Each sub-encoder is
    // used by one thread at a time and must end before this encoder does.
    MTLRenderCommandEncoder* renderCommandEncoder();
    // Runs the sub-encoders' work and ends the pass. A sub-encoder still open is ended first,
    // with a message.
    void endEncoding();

private:
    friend class MTLCommandBuffer;
    // Null, with the cause printed, when the pass cannot begin.
    static MTLParallelRenderCommandEncoder* Create(MTLCommandBuffer* commandBuffer,
                                                   const MTLRenderPassDescriptor& descriptor);
    MTLParallelRenderCommandEncoder(MTLCommandBuffer* commandBuffer, MTLRenderCommandEncoder* pass);
    ~MTLParallelRenderCommandEncoder() override;

    MTLCommandBuffer* m_CommandBuffer;
    MTLRenderCommandEncoder* m_Pass;
    std::mutex m_Mutex;
    std::vector<MTLRef<MTLRenderCommandEncoder>> m_SubEncoders;
    bool m_Ended = false;
};
