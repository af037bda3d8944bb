#include "Runtime/GfxDevice/Services/VertexDeclarationCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

class VertexDeclaration
{
public:
    explicit VertexDeclaration(int id) : m_Id(id) {}
    int m_Id;
};

namespace
{
class CountingCache : public VertexDeclarationCache
{
public:
    ~CountingCache() override { ReleaseAll(); }

    std::atomic<int> m_Created{0};
    std::map<int, int> m_DestroyedTimes;

protected:
    VertexDeclaration* CreateDeclarationObject(const VertexChannelsInfo&) override
    {
        return new VertexDeclaration(++m_Created);
    }
    void DestroyDeclarationObject(VertexDeclaration* declaration) override
    {
        ++m_DestroyedTimes[declaration->m_Id];
        delete declaration;
    }
};

VertexChannelsInfo PositionAndColour()
{
    VertexChannelsInfo info{};
    info.channels[0] = {0, 0, 0, 3};
    info.channels[2] = {0, 12, 2, 4};
    return info;
}

TEST(VertexDeclarationCache, OneObjectPerDescriptionThroughPendingAndMain)
{
    CountingCache cache;
    VertexDeclaration* first = cache.GetOrCreateDeclaration(PositionAndColour());
    EXPECT_EQ(cache.GetOrCreateDeclaration(PositionAndColour()), first);
    EXPECT_EQ(cache.m_Created, 1);
    EXPECT_EQ(cache.PendingCount(), 1u);
    EXPECT_EQ(cache.MainCount(), 0u);

    cache.MergePending();
    EXPECT_EQ(cache.PendingCount(), 0u);
    EXPECT_EQ(cache.MainCount(), 1u);
    EXPECT_EQ(cache.GetOrCreateDeclaration(PositionAndColour()), first);
    EXPECT_EQ(cache.m_Created, 1);
}

TEST(VertexDeclarationCache, BytesOfAnAbsentChannelStillMakeADifferentKey)
{
    CountingCache cache;
    VertexChannelsInfo stray = PositionAndColour();
    stray.channels[5].offset = 40; // dimension stays 0
    EXPECT_NE(cache.GetOrCreateDeclaration(PositionAndColour()),
              cache.GetOrCreateDeclaration(stray));
    EXPECT_EQ(cache.m_Created, 2);
}

TEST(VertexDeclarationCache, ReleaseAllDestroysPendingAndMergedDeclarationsOnce)
{
    CountingCache cache;
    cache.GetOrCreateDeclaration(PositionAndColour());
    cache.MergePending();
    VertexChannelsInfo other{};
    other.channels[0] = {0, 0, 0, 2};
    cache.GetOrCreateDeclaration(other);
    cache.ReleaseAll();
    EXPECT_EQ(cache.m_DestroyedTimes, (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(cache.MainCount(), 0u);
    EXPECT_EQ(cache.PendingCount(), 0u);
}

TEST(VertexDeclarationCache, ThreadsAskingForTheSameNewLayoutShareOneObject)
{
    CountingCache cache;
    std::vector<VertexDeclaration*> answers(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 200; ++round)
                answers[i] = cache.GetOrCreateDeclaration(PositionAndColour());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache.m_Created, 1);
    for (VertexDeclaration* answer : answers)
        EXPECT_EQ(answer, answers[0]);
}
} // namespace
