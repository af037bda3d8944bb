#include "Platform/Metal/MTLCommandQueue.h"

#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDevice.h"

#include <vector>

MTLCommandQueue::MTLCommandQueue(MTLDevice* device) : m_Device(Retain(device))
{
}

MTLCommandQueue::~MTLCommandQueue()
{
    m_Device->release();
}

MTLCommandBuffer* MTLCommandQueue::commandBuffer()
{
    auto* commandBuffer = new MTLCommandBuffer(this);
    if (!commandBuffer->Commands())
    {
        commandBuffer->release();
        return nullptr;
    }
    return Autorelease(commandBuffer);
}

void MTLCommandQueue::Enqueue(MTLCommandBuffer* commandBuffer)
{
    std::lock_guard lock(m_Mutex);
    m_Enqueued.push_back(Retain(commandBuffer));
}

void MTLCommandQueue::SubmitCommitted()
{
    std::vector<MTLCommandBuffer*> submitted;
    {
        // Submitting under the lock keeps the device's order the enqueue order.
        std::lock_guard lock(m_Mutex);
        while (!m_Enqueued.empty() && m_Enqueued.front()->IsCommitted())
        {
            submitted.push_back(m_Enqueued.front());
            m_Enqueued.pop_front();
            submitted.back()->Submit();
        }
    }
    for (MTLCommandBuffer* commandBuffer : submitted)
        commandBuffer->release();
}
