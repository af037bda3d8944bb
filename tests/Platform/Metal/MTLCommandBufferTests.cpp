#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
using MTLCommandBufferTest = MetalTest;

TEST_F(MTLCommandBufferTest, MovesThroughItsStatesToCompleted)
{
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    ASSERT_NE(commandBuffer, nullptr);
    EXPECT_EQ(commandBuffer->status(), MTLCommandBufferStatusNotEnqueued);
    commandBuffer->enqueue();
    EXPECT_EQ(commandBuffer->status(), MTLCommandBufferStatusEnqueued);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), MTLCommandBufferStatusCompleted);
}

TEST_F(MTLCommandBufferTest, CompletedHandlersRunOnceEachOnTheCompletionThread)
{
    const std::thread::id encoding = std::this_thread::get_id();
    std::atomic<int> calls{0};
    std::atomic<bool> onOtherThread{true};
    std::atomic<int> statusSeen{-1};
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    for (int i = 0; i < 2; ++i)
        commandBuffer->addCompletedHandler([&](MTLCommandBuffer* completed) {
            ++calls;
            onOtherThread = onOtherThread && std::this_thread::get_id() != encoding;
            statusSeen = static_cast<int>(completed->status());
        });
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(onOtherThread);
    EXPECT_EQ(statusSeen, MTLCommandBufferStatusCompleted);
}

TEST_F(MTLCommandBufferTest, RunsInEnqueueOrderWhateverTheCommitOrder)
{
    auto buffer = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(4, MTLResourceStorageModeShared));
    MTLCommandBuffer* first = m_Queue->commandBuffer();
    MTLCommandBuffer* second = m_Queue->commandBuffer();
    first->enqueue();
    second->enqueue();
    MTLBlitCommandEncoder* fillOne = first->blitCommandEncoder();
    fillOne->fillBuffer(buffer.get(), 0, 4, 1);
    fillOne->endEncoding();
    MTLBlitCommandEncoder* fillTwo = second->blitCommandEncoder();
    fillTwo->fillBuffer(buffer.get(), 0, 4, 2);
    fillTwo->endEncoding();

    std::mutex mutex;
    std::vector<int> order;
    first->addCompletedHandler([&](MTLCommandBuffer*) { std::lock_guard lock(mutex); order.push_back(1); });
    second->addCompletedHandler([&](MTLCommandBuffer*) { std::lock_guard lock(mutex); order.push_back(2); });
    second->commit();
    EXPECT_EQ(second->status(), MTLCommandBufferStatusCommitted) << "waits behind the first";
    first->commit();
    second->waitUntilCompleted();
    first->waitUntilCompleted();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(static_cast<unsigned char*>(buffer->contents())[0], 2);
}

TEST_F(MTLCommandBufferTest, MisuseIsReportedAndIgnored)
{
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLBlitCommandEncoder* blit = commandBuffer->blitCommandEncoder();
    testing::internal::CaptureStderr();
    EXPECT_EQ(commandBuffer->blitCommandEncoder(), nullptr);
    commandBuffer->commit();
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("another is open"), std::string::npos) << printed;
    EXPECT_NE(printed.find("encoder still open"), std::string::npos) << printed;
    EXPECT_EQ(commandBuffer->status(), MTLCommandBufferStatusNotEnqueued);

    blit->endEncoding();
    commandBuffer->commit();
    testing::internal::CaptureStderr();
    commandBuffer->commit();
    commandBuffer->addCompletedHandler([](MTLCommandBuffer*) { ADD_FAILURE() << "ran"; });
    printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("committed twice"), std::string::npos) << printed;
    EXPECT_NE(printed.find("after commit"), std::string::npos) << printed;
    commandBuffer->waitUntilCompleted();
}

TEST_F(MTLCommandBufferTest, TheLastReferenceMayGoOnTheCompletionThread)
{
    // Everything but the in-flight command buffer lets go before it completes; its completion
    // then destroys the queue and the device on the completion thread.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    {
        AutoreleasePool pool;
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        commandBuffer->addCompletedHandler([&](MTLCommandBuffer*) {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        });
        commandBuffer->commit();
        m_Queue = {};
        m_Device = {};
    }
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    // The fixture waits for the device's teardown on the completion thread to end.
}
} // namespace
