#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace
{
Object* FakeObject(std::intptr_t value)
{
    return reinterpret_cast<Object*>(value * 16);
}

TEST(InstanceIdMap, FindsWhatWasInsertedAndForgetsWhatWasErased)
{
    InstanceIdMap map;
    EXPECT_TRUE(map.Insert(-12, FakeObject(1)));
    EXPECT_TRUE(map.Insert(4, FakeObject(2)));
    EXPECT_EQ(map.Find(-12), FakeObject(1));
    EXPECT_EQ(map.Find(4), FakeObject(2));
    EXPECT_EQ(map.Find(6), nullptr);

    EXPECT_TRUE(map.Insert(4, FakeObject(3)));
    EXPECT_EQ(map.Find(4), FakeObject(3));
    EXPECT_EQ(map.size(), 2u);

    EXPECT_TRUE(map.Erase(-12));
    EXPECT_FALSE(map.Erase(-12));
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_EQ(map.size(), 1u);
}

TEST(InstanceIdMap, AHalfFullTableFindsEveryEntryAndNoOther)
{
    // Fifteen scattered ids and a null object in 32 buckets collide often, so lookups walk
    // probe chains both to hits and to misses; a null object is a value like any other.
    std::mt19937 random(7);
    std::vector<std::int32_t> ids;
    InstanceIdMap map(32);
    while (ids.size() < 15)
    {
        const std::int32_t id = static_cast<std::int32_t>(random() % 100000) * 2 + 2;
        if (map.Find(id) == nullptr && map.Insert(id, FakeObject(ids.size() + 1)))
            ids.push_back(id);
    }
    map.Insert(1, nullptr);
    ASSERT_EQ(map.BucketCount(), 32u);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(map.Find(ids[i]), FakeObject(i + 1));
    EXPECT_EQ(map.Find(1), nullptr);
    for (std::int32_t id = -2001; id < 2000; id += 2)
        EXPECT_EQ(map.Find(id), nullptr) << id;
}

TEST(InstanceIdMap, RunsOfConsecutiveIdsAreFoundBesideErasedOnes)
{
    // Ids as the runtime counter hands them out; every other one erased again.
    InstanceIdMap map;
    for (std::int32_t i = 0; i < 5000; ++i)
        map.Insert(-12 - 2 * i, FakeObject(i + 1));
    for (std::int32_t i = 0; i < 5000; i += 2)
        map.Erase(-12 - 2 * i);
    for (std::int32_t i = 0; i < 5000; ++i)
        EXPECT_EQ(map.Find(-12 - 2 * i), i % 2 == 0 ? nullptr : FakeObject(i + 1)) << i;
    EXPECT_EQ(map.Find(InstanceIdMap::kDeletedKey), nullptr);
    EXPECT_EQ(map.Find(InstanceIdMap::kEmptyKey), nullptr);
}

TEST(InstanceIdMap, ConditionalEraseTakesOnlyTheEntryOfTheGivenObject)
{
    InstanceIdMap map;
    map.Insert(4, FakeObject(1));
    map.Insert(6, FakeObject(2));
    // Another object now holds id 4: erasing it on behalf of the first one keeps it.
    map.Insert(4, FakeObject(3));
    EXPECT_FALSE(map.EraseIfMapsTo(4, FakeObject(1)));
    EXPECT_EQ(map.Find(4), FakeObject(3));
    EXPECT_FALSE(map.EraseIfMapsTo(8, FakeObject(3)));
    EXPECT_FALSE(map.EraseIfMapsTo(InstanceIdMap::kDeletedKey, nullptr));
    EXPECT_TRUE(map.EraseIfMapsTo(4, FakeObject(3)));
    EXPECT_EQ(map.Find(4), nullptr);
    EXPECT_EQ(map.Find(6), FakeObject(2));
    EXPECT_EQ(map.size(), 1u);
}

TEST(InstanceIdMap, RefusesTheReservedKeys)
{
    InstanceIdMap map;
    EXPECT_FALSE(map.Insert(InstanceIdMap::kEmptyKey, FakeObject(1)));
    EXPECT_FALSE(map.Insert(InstanceIdMap::kDeletedKey, FakeObject(1)));
    EXPECT_EQ(map.Find(InstanceIdMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.Find(InstanceIdMap::kDeletedKey), nullptr);
    EXPECT_TRUE(map.empty());
}

TEST(InstanceIdMap, BucketCountsArePowersOfTwoFrom32)
{
    EXPECT_EQ(InstanceIdMap(0).BucketCount(), 32u);
    EXPECT_EQ(InstanceIdMap(33).BucketCount(), 64u);
    EXPECT_EQ(InstanceIdMap(0x20000).BucketCount(), 0x20000u);
}

TEST(InstanceIdMap, GrowsWhenUsedBucketsWouldPassHalf)
{
    InstanceIdMap map(32);
    for (int i = 0; i < 16; ++i)
        map.Insert(-2 * (i + 6), FakeObject(i + 1));
    EXPECT_EQ(map.BucketCount(), 32u);
    map.Insert(-100, FakeObject(99));
    EXPECT_EQ(map.BucketCount(), 64u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map.Find(-2 * (i + 6)), FakeObject(i + 1));
}

TEST(InstanceIdMap, ShrinksOnTheFirstInsertionAfterLiveEntriesFallBelowAFifth)
{
    InstanceIdMap map(1024);
    for (int i = 0; i < 100; ++i)
        map.Insert(i * 2 + 2, FakeObject(i + 1));
    for (int i = 0; i < 95; ++i)
        map.Erase(i * 2 + 2);
    EXPECT_EQ(map.BucketCount(), 1024u) << "erasing alone never rehashes";
    map.Insert(1000, FakeObject(500));
    EXPECT_EQ(map.BucketCount(), 32u);
    for (int i = 95; i < 100; ++i)
        EXPECT_EQ(map.Find(i * 2 + 2), FakeObject(i + 1));
    EXPECT_EQ(map.Find(1000), FakeObject(500));
}

TEST(InstanceIdMap, ReservedRoomIsFilledWithoutRehashingAndIsNotShrunkAwayUntilLifted)
{
    InstanceIdMap map(32);
    map.Reserve(1000);
    EXPECT_EQ(map.BucketCount(), 2048u);
    for (int i = 0; i < 1000; ++i)
        map.Insert(i * 2 + 2, FakeObject(i + 1));
    EXPECT_EQ(map.BucketCount(), 2048u) << "the reserved entries fit without growing";

    for (int i = 0; i < 995; ++i)
        map.Erase(i * 2 + 2);
    map.Insert(5000, FakeObject(5000));
    EXPECT_EQ(map.BucketCount(), 2048u) << "no shrink below the reserved room";

    map.Reserve(0);
    EXPECT_EQ(map.BucketCount(), 2048u) << "lifting the reservation rehashes nothing";
    map.Erase(5000);
    map.Insert(5002, FakeObject(5002));
    EXPECT_EQ(map.BucketCount(), 32u);
    for (int i = 995; i < 1000; ++i)
        EXPECT_EQ(map.Find(i * 2 + 2), FakeObject(i + 1));
}

TEST(InstanceIdMap, ReserveRehashesIntoPreparedBucketsOnlyWhenThereAreEnough)
{
    InstanceIdMap map(32);
    for (int i = 0; i < 10; ++i)
        map.Insert(i * 2 + 2, FakeObject(i + 1));

    InstanceIdMap::PreparedBuckets tooFew(100, kMemBaseObject);
    ASSERT_EQ(tooFew.BucketCount(), 256u);
    map.Reserve(1000, &tooFew);
    EXPECT_EQ(map.BucketCount(), 2048u);
    EXPECT_EQ(tooFew.BucketCount(), 256u) << "too few buckets are left to their owner";

    InstanceIdMap::PreparedBuckets enough(5000, kMemBaseObject);
    map.Reserve(5000, &enough);
    EXPECT_EQ(map.BucketCount(), 16384u);
    EXPECT_EQ(enough.BucketCount(), 0u) << "taken by the map";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(map.Find(i * 2 + 2), FakeObject(i + 1));
    EXPECT_EQ(map.Find(100), nullptr);
}

TEST(InstanceIdMap, ErasedBucketsDoNotFillTheTable)
{
    // Inserting and erasing in turn leaves erased markers behind; the table must rehash them
    // away instead of probing forever.
    InstanceIdMap map(32);
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_TRUE(map.Insert(-2 * (i + 6), FakeObject(i + 1)));
        ASSERT_TRUE(map.Erase(-2 * (i + 6)));
    }
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.Find(-12), nullptr);
}

TEST(InstanceIdMap, AgreesWithAStandardMapOverRandomOperations)
{
    InstanceIdMap map;
    std::unordered_map<std::int32_t, Object*> expected;
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::int32_t> ids(-3000, 3000);
    for (int step = 0; step < 50000; ++step)
    {
        std::int32_t id = ids(random);
        if (id == InstanceIdMap::kEmptyKey || id == InstanceIdMap::kDeletedKey)
            id = 7;
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.Erase(id), expected.erase(id) == 1);
        }
        else
        {
            map.Insert(id, FakeObject(step + 1));
            expected[id] = FakeObject(step + 1);
        }
    }
    ASSERT_EQ(map.size(), expected.size());
    for (const auto& entry : expected)
        EXPECT_EQ(map.Find(entry.first), entry.second);
    std::size_t visited = 0;
    map.ForEach(
        [&](std::int32_t id, Object* object)
        {
            ++visited;
            EXPECT_EQ(expected.at(id), object);
        });
    EXPECT_EQ(visited, expected.size());
}
} // namespace
