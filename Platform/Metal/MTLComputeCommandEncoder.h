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
    void endEncoding();

private:
    friend class MTLCommandBuffer;
    explicit MTLComputeCommandEncoder(MTLCommandBuffer* commandBuffer);
    ~MTLComputeCommandEncoder() override;
    bool PushBindings();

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
