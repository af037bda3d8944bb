#include "Runtime/Core/Threads/AtomicStack.h"

#include "Runtime/Core/Threads/AtomicNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class AtomicStackTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Stack = AtomicStackCreate(); }
    void TearDown() override { AtomicStackDestroy(m_Stack); }

    AtomicStack* m_Stack = nullptr;
};

TEST_F(AtomicStackTest, EmptyStackPopsNull)
{
    EXPECT_TRUE(AtomicStackIsEmpty(m_Stack));
    EXPECT_EQ(AtomicStackPop(m_Stack), nullptr);
    EXPECT_EQ(AtomicStackPopAll(m_Stack), nullptr);
}

TEST_F(AtomicStackTest, PopsInReverseOrderOfPushes)
{
    AtomicNode nodes[3];
    for (AtomicNode& node : nodes)
        AtomicStackPush(m_Stack, &node);
    EXPECT_FALSE(AtomicStackIsEmpty(m_Stack));
    EXPECT_EQ(AtomicStackPop(m_Stack), &nodes[2]);
    EXPECT_EQ(AtomicStackPop(m_Stack), &nodes[1]);
    EXPECT_EQ(AtomicStackPop(m_Stack), &nodes[0]);
    EXPECT_EQ(AtomicStackPop(m_Stack), nullptr);
}

TEST_F(AtomicStackTest, PushedChainPopsFirstToLastAboveEarlierNodes)
{
    AtomicNode below, first, second, third;
    AtomicStackPush(m_Stack, &below);
    first.SetNext(&second);
    second.SetNext(&third);
    AtomicStackPushChain(m_Stack, &first, &third);

    EXPECT_EQ(AtomicStackPop(m_Stack), &first);
    EXPECT_EQ(AtomicStackPop(m_Stack), &second);
    EXPECT_EQ(AtomicStackPop(m_Stack), &third);
    EXPECT_EQ(AtomicStackPop(m_Stack), &below);
}

TEST_F(AtomicStackTest, PopAllTakesTheWholeChainTopFirst)
{
    AtomicNode nodes[2];
    AtomicStackPush(m_Stack, &nodes[0]);
    AtomicStackPush(m_Stack, &nodes[1]);

    AtomicNode* chain = AtomicStackPopAll(m_Stack);
    ASSERT_EQ(chain, &nodes[1]);
    EXPECT_EQ(chain->Next(), &nodes[0]);
    EXPECT_EQ(nodes[0].Next(), nullptr);
    EXPECT_TRUE(AtomicStackIsEmpty(m_Stack));
}

// Threads pop a node and push it straight back, which is exactly the pattern that corrupts a
// stack without the counter (a pop whose read is stale would install a node that is in use).
// Every node must still be there, once, at the end.
TEST_F(AtomicStackTest, ConcurrentPopAndPushBackKeepsEveryNodeOnce)
{
    constexpr int kNodeCount = 64;
    constexpr int kThreadCount = 4;
    constexpr int kRoundsPerThread = 20000;
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        AtomicStackPush(m_Stack, &node);

    std::atomic<int> emptyPops{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadCount; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < kRoundsPerThread; ++round)
                {
                    AtomicNode* node = AtomicStackPop(m_Stack);
                    if (node == nullptr)
                    {
                        emptyPops.fetch_add(1);
                        continue;
                    }
                    AtomicStackPush(m_Stack, node);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> seen(kNodeCount, 0);
    int count = 0;
    while (AtomicNode* node = AtomicStackPop(m_Stack))
    {
        ++seen[node - nodes.data()];
        ++count;
    }
    EXPECT_EQ(count, kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
        EXPECT_EQ(seen[i], 1) << "node " << i;
    EXPECT_EQ(emptyPops.load(), 0);
}
} // namespace
