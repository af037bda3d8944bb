#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CAMetalDrawable;
class MTLBlitCommandEncoder;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLDevice;
class MTLParallelRenderCommandEncoder;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;

// Work recorded for the GPU. Encoders record into it one at a time; `commit` hands it to its
// queue, and once the GPU completed it its completed handlers run, once each, on the layer's
// completion thread.
class MTLCommandBuffer : public MTLObject
{
public:
    using Handler = std::function<void(MTLCommandBuffer*)>;

    MTLCommandQueue* commandQueue() const { return m_Queue; }
    MTLDevice* device() const;
    MTLCommandBufferStatus status() const { return m_Status.load(); }
    const char* label() const { return m_Label.c_str(); }
    void setLabel(const char* label) { m_Label = label ? label : ""; }

    void enqueue();
    void commit();
    void waitUntilCompleted();
    void addCompletedHandler(Handler handler);
    // Presents the drawable once the buffer's work has completed.
    void presentDrawable(CAMetalDrawable* drawable);

    // New autoreleased encoders; null while another encoder is open or after commit.
    MTLBlitCommandEncoder* blitCommandEncoder();
    MTLComputeCommandEncoder* computeCommandEncoder();
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(
        const MTLRenderPassDescriptor* descriptor);
    MTLParallelRenderCommandEncoder* parallelRenderCommandEncoderWithDescriptor(
        const MTLRenderPassDescriptor* descriptor);

    // For the layer: the VkCommandBuffer being recorded, the end of an encoder, and the
    // hand-over to the device by the queue.
    void* Commands() const { return m_Commands; }
    // Keeps `object` alive until the command buffer is gone, as the GPU may use it until then.
    void Keep(MTLObject* object);
    void EncoderEnded();
    bool IsCommitted() const;
    void Submit();

private:
    friend class MTLCommandQueue;
    explicit MTLCommandBuffer(MTLCommandQueue* queue);
    ~MTLCommandBuffer() override;
    bool CanEncode() const;
    void Complete();

    MTLCommandQueue* m_Queue;
    void* m_Pool = nullptr;
    void* m_Commands = nullptr;
    void* m_Fence = nullptr;
    std::atomic<MTLCommandBufferStatus> m_Status{MTLCommandBufferStatusNotEnqueued};
    bool m_EncoderOpen = false;
    bool m_HandlersRun = false;
    std::mutex m_Mutex;
    std::condition_variable m_Completed;
    std::vector<Handler> m_Handlers;
    std::vector<MTLRef<MTLObject>> m_Kept;
    std::string m_Label;
};
