#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <array>

class MTLBuffer;
class MTLCommandBuffer;
class MTLComputePipelineState;
class MTLTexture;

// Kernel dispatches, recorded into its command buffer in order.
class MTLComputeCommandEncoder : public MTLObject
{
public:
    void setComputePipelineState(MTLComputePipelineState* state);
    void setBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index);
    void setTexture(MTLTexture* texture, NSUInteger index);
    // Refused, with the cause printed, without a pipeline, with something the kernel reads left
    // unbound, or with more threads in a group than the pipeline allows.
    void dispatchThreadgroups(MTLSize threadgroupsPerGrid, MTLSize threadsPerThreadgroup);
    // The group counts are three 32-bit words of the buffer at the offset, read when the GPU
    // runs the dispatch. Refused as above, and for an offset that is not a multiple of 4 or
    // leaves no room for the three words.
    void dispatchThreadgroupsWithIndirectBuffer(MTLBuffer* indirectBuffer, NSUInteger indirectBufferOffset,
                                                MTLSize threadsPerThreadgroup);
    void endEncoding();

private:
    friend class MTLCommandBuffer;
    explicit MTLComputeCommandEncoder(MTLCommandBuffer* commandBuffer);
    ~MTLComputeCommandEncoder() override;
    bool PushBindings();
    // Checks the dispatch and binds its pipeline and resources; false (the cause printed) when
    // it cannot run.
    bool PrepareDispatch(MTLSize threadsPerThreadgroup);

    struct BufferBinding
    {
        MTLBuffer* buffer = nullptr;
        NSUInteger offset = 0;
    };

    MTLCommandBuffer* m_CommandBuffer;
    MTLComputePipelineState* m_Pipeline = nullptr;
    std::array<BufferBinding, 31> m_Buffers{};
    std::array<MTLTexture*, 32> m_Textures{};
    bool m_Ended = false;
};
