#include "Runtime/Core/Math/Random/RandomState4.h"

#include "Runtime/Core/Math/Random/RandomState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(RandomState4, EachLaneIsTheScalarGeneratorSeededWithAStep)
{
    const uint32_t seed = 1000;
    const uint32_t seeds[4] = {seed, seed, seed, seed};
    RandomState4 lanes;
    lanes.Seed(seeds);

    RandomState scalar[4];
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        scalar[lane].Seed(seed + 367 * lane);
        EXPECT_EQ(lanes.x[lane], scalar[lane].x);
        EXPECT_EQ(lanes.y[lane], scalar[lane].y);
        EXPECT_EQ(lanes.z[lane], scalar[lane].z);
        EXPECT_EQ(lanes.w[lane], scalar[lane].w);
    }
    EXPECT_EQ(lanes.x[1], 1367u);
    EXPECT_EQ(lanes.w[1], 1046560410u);

    for (int step = 0; step < 50; ++step)
    {
        uint32_t values[4];
        float floats[4];
        if (step % 2 == 0)
            lanes.NextU32(values);
        else
            lanes.NextFloat01(floats);
        for (int lane = 0; lane < 4; ++lane)
        {
            if (step % 2 == 0)
                EXPECT_EQ(values[lane], scalar[lane].NextU32()) << "lane " << lane;
            else
                EXPECT_EQ(floats[lane], scalar[lane].NextFloat01()) << "lane " << lane;
        }
    }
}

TEST(RandomState4, OnlyTheFirstLaneSeedCounts)
{
    const uint32_t mixed[4] = {5, 6, 7, 8};
    const uint32_t same[4] = {5, 5, 5, 5};
    RandomState4 a;
    RandomState4 b;
    a.Seed(mixed);
    b.Seed(same);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(a.w[lane], b.w[lane]);
}
} // namespace
