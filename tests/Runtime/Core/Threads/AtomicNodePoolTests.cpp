#include "Runtime/Core/Threads/AtomicNodePool.h"

#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"
#include "Runtime/Core/Threads/AtomicNode.h"

#include <gtest/gtest.h>

#include <atomic>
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
} // namespace
