#pragma once

#include "Platform/Metal/MTLObject.h"

#include <deque>
#include <mutex>

class MTLCommandBuffer;
class MTLDevice;

// Runs command buffers in the order they were enqueued, whatever order they are committed in.
class MTLCommandQueue : public MTLObject
{
public:
    explicit MTLCommandQueue(MTLDevice* device);

    MTLDevice* device() const { return m_Device; }
    // A new autoreleased command buffer, not yet enqueued.
    MTLCommandBuffer* commandBuffer();

    // For the command buffers: fixes a buffer's place in the order; hands every committed buffer
    // at the front of the order to the device.
    void Enqueue(MTLCommandBuffer* commandBuffer);
    void SubmitCommitted();

private:
    ~MTLCommandQueue() override;

    MTLDevice* m_Device;
    std::mutex m_Mutex;
    std::deque<MTLCommandBuffer*> m_Enqueued;
};
