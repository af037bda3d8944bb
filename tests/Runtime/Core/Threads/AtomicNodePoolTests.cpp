#include "Runtime/Core/Threads/AtomicNodePool.h"

#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace
{
std::set<AtomicNode*> TakeUntilEmpty(AtomicNodePool& pool)
{
    std::set<AtomicNode*> taken;
    while (AtomicNode* node = pool.Take())
        EXPECT_TRUE(taken.insert(node).second) << "a node came out twice";
    return taken;
}

std::set<AtomicNode*> ChainOf(AtomicNode* first)
{
    std::set<AtomicNode*> chain;
    for (AtomicNode* node = first; node != nullptr; node = node->Next())
        EXPECT_TRUE(chain.insert(node).second) << "a node came out twice";
    return chain;
}

std::set<AtomicNode*> AddressesOf(std::vector<AtomicNode>& nodes)
{
    std::set<AtomicNode*> addresses;
    for (AtomicNode& node : nodes)
        addresses.insert(&node);
    return addresses;
}

TEST(AtomicNodePoolTest, AnEmptyPoolGivesNothing)
{
    AtomicNodePool pool;
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.TakeAll(), nullptr);
}

TEST(AtomicNodePoolTest, AThreadTakesBackEveryNodeItReleased)
{
    // More than a few batches and a part of one.
    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(3 * AtomicNodePool::kBatchSize + 5);
    for (AtomicNode& node : nodes)
        pool.Release(&node);
    EXPECT_EQ(TakeUntilEmpty(pool), AddressesOf(nodes));
    EXPECT_EQ(pool.TakeAll(), nullptr);
}

TEST(AtomicNodePoolTest, AThreadTakingAndGivingBackInTurnKeepsEveryNode)
{
    // A full batch comes back to this thread, which takes a few nodes from its front and gives
    // some back while the rest still fills the batch's end.
    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(AtomicNodePool::kBatchSize);
    for (AtomicNode& node : nodes)
        pool.Release(&node);
    std::vector<AtomicNode*> held;
    for (int i = 0; i < 5; ++i)
        held.push_back(pool.Take());
    for (int i = 0; i < 3; ++i)
    {
        pool.Release(held.back());
        held.pop_back();
    }
    std::set<AtomicNode*> taken = TakeUntilEmpty(pool);
    taken.insert(held.begin(), held.end());
    EXPECT_EQ(taken.size(), nodes.size());
    EXPECT_EQ(taken, AddressesOf(nodes));
}

TEST(AtomicNodePoolTest, NodesReachOtherThreadsInWholeBatches)
{
    // This thread holds its number before the other one starts, so the other cannot leave its
    // cache under a number that this thread would inherit.
    ThreadSlotIndex();
    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(2 * AtomicNodePool::kBatchSize + 6);
    std::thread([&] {
        for (AtomicNode& node : nodes)
            pool.Release(&node);
    }).join();

    // The releasing thread's last, partial batch stays in its cache until the pool is emptied.
    std::set<AtomicNode*> taken = TakeUntilEmpty(pool);
    EXPECT_EQ(taken.size(), 2u * AtomicNodePool::kBatchSize);
    std::set<AtomicNode*> rest = ChainOf(pool.TakeAll());
    EXPECT_EQ(rest.size(), 6u);
    taken.insert(rest.begin(), rest.end());
    EXPECT_EQ(taken, AddressesOf(nodes));
}

TEST(AtomicNodePoolTest, ThreadsRecyclingAtOnceNeitherLoseNorDuplicateNodes)
{
    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(512);
    for (AtomicNode& node : nodes)
        pool.Release(&node);

    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&pool, t]
            {
                // Takers and givers as in a queue: even threads take two for each one they
                // give back, odd ones give back all they take.
                std::vector<AtomicNode*> held;
                for (int round = 0; round < kRounds; ++round)
                {
                    if (AtomicNode* node = pool.Take())
                        held.push_back(node);
                    if (!held.empty() && (t % 2 == 1 || round % 2 == 0))
                    {
                        pool.Release(held.back());
                        held.pop_back();
                    }
                }
                for (AtomicNode* node : held)
                    pool.Release(node);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ChainOf(pool.TakeAll()), AddressesOf(nodes));
}
TEST(AtomicNodePoolTest, ThreadsWithoutASlotShareTheNodesOfTheOthers)
{
    // Every thread number is held (this thread's among them) while the thread under test runs,
    // so that it has none and goes through the shared stacks.
    ThreadSlotIndex();
    std::latch holding(kMaxThreadSlots);
    std::latch done(1);
    std::vector<std::thread> holders;
    for (int i = 0; i < kMaxThreadSlots; ++i)
        holders.emplace_back(
            [&]
            {
                ThreadSlotIndex();
                holding.count_down();
                done.wait();
            });
    holding.wait();

    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(2 * AtomicNodePool::kBatchSize + 3);
    // Two full batches from this thread; its last three nodes stay in its own batch.
    for (int i = 0; i < 2 * AtomicNodePool::kBatchSize + 3; ++i)
        pool.Release(&nodes[i]);
    std::vector<AtomicNode> ownNodes(5);
    std::set<AtomicNode*> taken;
    bool hadNoSlot = false;
    std::thread(
        [&]
        {
            hadNoSlot = ThreadSlotIndex() == kSharedThreadSlot;
            for (AtomicNode& node : ownNodes)
                pool.Release(&node);
            // Its own nodes, then one node at a time out of the full batches.
            taken = TakeUntilEmpty(pool);
        })
        .join();
    done.count_down();
    for (std::thread& holder : holders)
        holder.join();

    EXPECT_TRUE(hadNoSlot);
    EXPECT_EQ(taken.size(), ownNodes.size() + 2u * AtomicNodePool::kBatchSize);
    for (AtomicNode& node : ownNodes)
        EXPECT_EQ(taken.count(&node), 1u);
    for (AtomicNode* node : taken)
        pool.Release(node);
    std::set<AtomicNode*> all = AddressesOf(nodes);
    std::set<AtomicNode*> own = AddressesOf(ownNodes);
    all.insert(own.begin(), own.end());
    EXPECT_EQ(ChainOf(pool.TakeAll()), all);
}

// The job system's pattern: producers take their nodes from the pool, consumers dequeue the
// payload and give the node back. Few nodes, so that batches go round many times and the
// producers often find the pool empty.
TEST(AtomicNodePoolTest, AQueueRecyclingThroughThePoolDeliversEveryPayloadOnceInOrder)
{
    constexpr int kProducers = 2;
    constexpr int kConsumers = 2;
    constexpr int kPerProducer = 20000;
    constexpr int kNodeCount = 4 * AtomicNodePool::kBatchSize;

    AtomicQueue* queue = AtomicQueueCreate();
    AtomicNodePool pool;
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        pool.Release(&node);

    std::vector<std::atomic<int>> received(kProducers * kPerProducer);
    std::atomic<int> outOfOrder{0};
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    AtomicNode* node;
                    while ((node = pool.Take()) == nullptr)
                        std::this_thread::yield();
                    node->data[0] = reinterpret_cast<void*>(std::uintptr_t(p));
                    node->data[1] = reinterpret_cast<void*>(std::uintptr_t(i));
                    AtomicQueueEnqueue(queue, node);
                }
            });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back(
            [&]
            {
                std::vector<int> lastSeen(kProducers, -1);
                while (consumed.load() < kProducers * kPerProducer)
                {
                    void* payload[3];
                    AtomicNode* node = AtomicQueueDequeuePayload(queue, payload);
                    if (node == nullptr)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    pool.Release(node);
                    const auto producer = static_cast<int>(std::uintptr_t(payload[0]));
                    const auto index = static_cast<int>(std::uintptr_t(payload[1]));
                    ASSERT_TRUE(producer >= 0 && producer < kProducers && index >= 0 &&
                                index < kPerProducer);
                    if (index <= lastSeen[producer])
                        outOfOrder.fetch_add(1);
                    lastSeen[producer] = index;
                    received[producer * kPerProducer + index].fetch_add(1);
                    consumed.fetch_add(1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    int wrong = 0;
    for (std::atomic<int>& count : received)
        wrong += count.load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outOfOrder.load(), 0);

    // Every node is in the pool but the queue's dummy; when that is one of the vector's, the
    // queue's own first dummy is in the pool instead and goes back to the queue to be freed.
    std::set<AtomicNode*> pooled = ChainOf(pool.TakeAll());
    EXPECT_EQ(pooled.size(), std::size_t(kNodeCount));
    AtomicNode* ownDummy = nullptr;
    for (AtomicNode* node : pooled)
    {
        if (node < nodes.data() || node >= nodes.data() + kNodeCount)
            ownDummy = node;
    }
    if (ownDummy != nullptr)
    {
        AtomicQueueEnqueue(queue, ownDummy);
        AtomicQueueDequeue(queue);
    }
    AtomicQueueDestroy(queue);
}
} // namespace
