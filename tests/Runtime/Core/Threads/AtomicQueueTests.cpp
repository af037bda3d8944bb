#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
void* PayloadOf(std::uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class AtomicQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Queue = AtomicQueueCreate(); }
    void TearDown() override { AtomicQueueDestroy(m_Queue); }

    AtomicQueue* m_Queue = nullptr;
};

TEST_F(AtomicQueueTest, EmptyQueueDequeuesNull)
{
    EXPECT_TRUE(AtomicQueueIsEmpty(m_Queue));
    EXPECT_EQ(AtomicQueueDequeue(m_Queue), nullptr);
}

// The nodes handed back are not the ones enqueued (the old dummy carries the payload), so the
// payloads are what must come out in order.
TEST_F(AtomicQueueTest, DequeuesPayloadsInEnqueueOrder)
{
    AtomicNode nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].data[0] = PayloadOf(i + 1);
        nodes[i].data[2] = PayloadOf(100 + i);
        AtomicQueueEnqueue(m_Queue, &nodes[i]);
    }
    EXPECT_FALSE(AtomicQueueIsEmpty(m_Queue));

    std::vector<AtomicNode*> returned;
    for (int i = 0; i < 3; ++i)
    {
        AtomicNode* node = AtomicQueueDequeue(m_Queue);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->data[0], PayloadOf(i + 1));
        EXPECT_EQ(node->data[2], PayloadOf(100 + i));
        returned.push_back(node);
    }
    EXPECT_EQ(AtomicQueueDequeue(m_Queue), nullptr);
    EXPECT_TRUE(AtomicQueueIsEmpty(m_Queue));
    // The last enqueued node is now the dummy and stays with the queue; the first node
    // handed back was the queue's own initial dummy.
    EXPECT_EQ(returned[1], &nodes[0]);
    EXPECT_EQ(returned[2], &nodes[1]);
    // Give the queue its own dummy back so that destruction frees what it allocated.
    AtomicQueueEnqueue(m_Queue, returned[0]);
    AtomicNode* last = AtomicQueueDequeue(m_Queue);
    EXPECT_EQ(last, &nodes[2]);
}

TEST_F(AtomicQueueTest, EnqueuedChainKeepsItsOrder)
{
    AtomicNode nodes[3];
    for (int i = 0; i < 3; ++i)
        nodes[i].data[0] = PayloadOf(i + 1);
    nodes[0].SetNext(&nodes[1]);
    nodes[1].SetNext(&nodes[2]);
    AtomicQueueEnqueueChain(m_Queue, &nodes[0], &nodes[2]);

    AtomicNode* initialDummy = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        AtomicNode* node = AtomicQueueDequeue(m_Queue);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->data[0], PayloadOf(i + 1));
        if (i == 0)
            initialDummy = node;
    }
    EXPECT_EQ(AtomicQueueDequeue(m_Queue), nullptr);
    AtomicQueueEnqueue(m_Queue, initialDummy);
    AtomicQueueDequeue(m_Queue);
}

// Two producers and two consumers; consumers recycle the nodes they receive to the producers
// through a free stack, as the job system does. Every value arrives exactly once and each
// producer's values arrive in the order it sent them.
TEST_F(AtomicQueueTest, ConcurrentProducersAndConsumersDeliverEveryPayloadOnceInOrder)
{
    constexpr int kProducers = 2;
    constexpr int kConsumers = 2;
    constexpr int kPerProducer = 20000;
    constexpr int kNodeCount = 256;

    AtomicStack* freeNodes = AtomicStackCreate();
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        AtomicStackPush(freeNodes, &node);

    std::vector<std::atomic<int>> received(kProducers * kPerProducer);
    std::atomic<int> outOfOrder{0};
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    AtomicNode* node;
                    while ((node = AtomicStackPop(freeNodes)) == nullptr)
                        std::this_thread::yield();
                    node->data[0] = PayloadOf(p);
                    node->data[1] = PayloadOf(i);
                    AtomicQueueEnqueue(m_Queue, node);
                }
            });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back(
            [&]
            {
                std::vector<int> lastSeen(kProducers, -1);
                while (consumed.load() < kProducers * kPerProducer)
                {
                    AtomicNode* node = AtomicQueueDequeue(m_Queue);
                    if (node == nullptr)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    const int producer =
                        static_cast<int>(reinterpret_cast<std::uintptr_t>(node->data[0]));
                    const int index =
                        static_cast<int>(reinterpret_cast<std::uintptr_t>(node->data[1]));
                    AtomicStackPush(freeNodes, node);
                    if (index <= lastSeen[producer])
                        outOfOrder.fetch_add(1);
                    lastSeen[producer] = index;
                    received[producer * kPerProducer + index].fetch_add(1);
                    consumed.fetch_add(1);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    int wrong = 0;
    for (std::atomic<int>& count : received)
        wrong += count.load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outOfOrder.load(), 0);

    // When the queue's own initial dummy went round to the free stack, a node of the vector is
    // the dummy now: give the queue its own node back before it frees its dummy.
    AtomicNode* ownDummy = nullptr;
    while (AtomicNode* node = AtomicStackPop(freeNodes))
    {
        if (node < nodes.data() || node >= nodes.data() + kNodeCount)
            ownDummy = node;
    }
    if (ownDummy != nullptr)
    {
        AtomicQueueEnqueue(m_Queue, ownDummy);
        AtomicQueueDequeue(m_Queue);
    }
    AtomicStackDestroy(freeNodes);
}
} // namespace
