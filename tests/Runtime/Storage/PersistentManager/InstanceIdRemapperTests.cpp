#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/PersistentManager/InstanceIdRemapper.h"

#include <gtest/gtest.h>

namespace
{
TEST(InstanceIdRemapperTest, LocationsGetEvenIdsFromTwoAndKeepThem)
{
    InstanceIdRemapper remapper;
    EXPECT_EQ(remapper.LocationToInstanceId({0, 5}), 2);
    EXPECT_EQ(remapper.LocationToInstanceId({1, 5}), 4);
    EXPECT_EQ(remapper.LocationToInstanceId({0, 5}), 2);
    EXPECT_EQ(remapper.LocationToInstanceId({-1, 5}), 0);
    ObjectLocation location;
    ASSERT_TRUE(remapper.InstanceIdToLocation(4, location));
    EXPECT_EQ(location, (ObjectLocation{1, 5}));
    EXPECT_FALSE(remapper.InstanceIdToLocation(6, location));
    EXPECT_EQ(location, ObjectLocation{});
}

TEST(InstanceIdRemapperTest, APreallocatedRangeComputesIdsUntilCleared)
{
    InstanceIdRemapper remapper;
    for (std::int64_t local = 1; local <= 49; ++local)
        remapper.LocationToInstanceId({0, local});
    ASSERT_EQ(remapper.HighestId(), 98u);
    const std::int32_t start = remapper.SetPreallocatedRange(3, 10);
    EXPECT_EQ(start, 100);
    EXPECT_EQ(remapper.LocationToInstanceId({3, 7}), 114);
    ObjectLocation location;
    ASSERT_TRUE(remapper.InstanceIdToLocation(114, location));
    EXPECT_EQ(location, (ObjectLocation{3, 7}));
    const std::size_t mappings = remapper.MappingCount();
    EXPECT_EQ(mappings, 49u) << "range ids are stored nowhere";

    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIdToLocation(114, location));
    EXPECT_GT(remapper.LocationToInstanceId({3, 7}), 120);
}

TEST(InstanceIdRemapperTest, ForgettingAFileOrAnIdRemovesBothDirections)
{
    InstanceIdRemapper remapper;
    const std::int32_t a = remapper.LocationToInstanceId({1, 1});
    const std::int32_t b = remapper.LocationToInstanceId({1, 2});
    const std::int32_t other = remapper.LocationToInstanceId({2, 1});
    const std::int32_t before = remapper.LocationToInstanceId({0, 9});
    remapper.RemoveFile(1);
    ObjectLocation location;
    EXPECT_FALSE(remapper.InstanceIdToLocation(a, location));
    EXPECT_FALSE(remapper.InstanceIdToLocation(b, location));
    EXPECT_TRUE(remapper.InstanceIdToLocation(other, location));
    EXPECT_TRUE(remapper.InstanceIdToLocation(before, location));
    EXPECT_NE(remapper.LocationToInstanceId({1, 1}), a) << "ids are never reused";

    remapper.RemoveInstanceId(other);
    EXPECT_FALSE(remapper.InstanceIdToLocation(other, location));
    EXPECT_EQ(remapper.MappingCount(), 2u);
}
} // namespace
