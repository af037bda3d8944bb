#include "Platform/Metal/MTLParallelRenderCommandEncoder.h"

#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/VulkanDevice.h"

MTLParallelRenderCommandEncoder* MTLParallelRenderCommandEncoder::Create(
    MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& descriptor)
{
    MTLRenderCommandEncoder* pass = MTLRenderCommandEncoder::Create(commandBuffer, descriptor);
    return pass ? new MTLParallelRenderCommandEncoder(commandBuffer, pass) : nullptr;
}

MTLParallelRenderCommandEncoder::MTLParallelRenderCommandEncoder(MTLCommandBuffer* commandBuffer,
                                                                 MTLRenderCommandEncoder* pass)
    : m_CommandBuffer(Retain(commandBuffer)), m_Pass(pass)
{
}

MTLParallelRenderCommandEncoder::~MTLParallelRenderCommandEncoder()
{
    endEncoding();
    m_Pass->release();
    m_CommandBuffer->release();
}

MTLRenderCommandEncoder* MTLParallelRenderCommandEncoder::renderCommandEncoder()
{
    std::lock_guard lock(m_Mutex);
    if (m_Ended)
    {
        ReportMetalLayerFailure("a sub-encoder was asked for after its parallel encoder ended");
        return nullptr;
    }
    auto sub = MTLRef<MTLRenderCommandEncoder>::Adopt(
        MTLRenderCommandEncoder::CreateSubEncoder(m_CommandBuffer, m_Pass->Viewport()));
    m_SubEncoders.push_back(sub);
    return Autorelease(Retain(sub.get()));
}

void MTLParallelRenderCommandEncoder::endEncoding()
{
    std::lock_guard lock(m_Mutex);
    if (m_Ended)
        return;
    m_Ended = true;
    for (const MTLRef<MTLRenderCommandEncoder>& sub : m_SubEncoders)
    {
        if (!sub->m_Ended)
        {
            ReportMetalLayerFailure("a sub-encoder still open when its parallel encoder ended was ended");
            sub->endEncoding();
        }
        m_Pass->Replay(sub->m_Calls);
    }
    m_SubEncoders.clear();
    m_Pass->endEncoding();
}
