#include "Runtime/Core/Math/Random/RandomState.h"

#include "Runtime/Core/Math/Vector2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace
{
struct SeedCase
{
    uint32_t seed;
    uint32_t x, y, z, w;
};

TEST(RandomStateSeed, FollowsTheSeedingChain)
{
    const SeedCase cases[] = {
        {0, 0, 1, 1812433254u, 1900727103u},
        {1, 1, 1812433254u, 1900727103u, 3690981084u},
        {1367, 1367, 3695094356u, 2251040549u, 1046560410u},
    };
    for (const SeedCase& c : cases)
    {
        RandomState state;
        state.Seed(c.seed);
        EXPECT_EQ(state.x, c.x) << "seed " << c.seed;
        EXPECT_EQ(state.y, c.y) << "seed " << c.seed;
        EXPECT_EQ(state.z, c.z) << "seed " << c.seed;
        EXPECT_EQ(state.w, c.w) << "seed " << c.seed;
    }
}

TEST(RandomStateSequence, MatchesTheReferenceXorshift)
{
    RandomState state;
    state.Seed(42);
    const uint32_t expected[] = {4076870683u, 2922739962u, 1700172395u, 2620808347u, 1864723394u};
    for (uint32_t value : expected)
        EXPECT_EQ(state.NextU32(), value);
}

TEST(RandomStateSequence, SameSeedGivesSameSequence)
{
    RandomState a;
    RandomState b;
    a.Seed(20261215);
    b.Seed(20261215);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.NextU32(), b.NextU32()) << "step " << i;
}

TEST(RandomStateFloat, FirstValueOfSeedOne)
{
    RandomState state;
    state.Seed(1);
    // The first step gives 3690984874, whose low 23 bits are 8385962.
    EXPECT_EQ(state.NextFloat01(), 8385962.0f * 1.1920930376e-7f);
    EXPECT_FLOAT_EQ(8385962.0f * 1.1920930376e-7f, 0.9996847f);
}

TEST(RandomStateFloat, BothEndsOfTheUnitRangeAreReachable)
{
    EXPECT_EQ(RandomBitsToFloat01(0u), 0.0f);
    EXPECT_EQ(RandomBitsToFloat01(0x7fffffu), 1.0f);
    EXPECT_EQ(RandomBitsToFloat01(0xff800000u), 0.0f); // high bits are ignored
}

TEST(RandomStateFloat, RangeFloatBlendsFromMaxToMin)
{
    RandomState state;
    state.Seed(7);
    EXPECT_EQ(state.RangeFloat(2.0f, 5.0f), 3.5293703079223633f);

    state.Seed(7);
    EXPECT_EQ(state.RangeFloat(2.0f, 2.0f), 2.0f);
}

struct RangeIntCase
{
    int32_t min;
    int32_t max;
    int32_t expected; // after seeding with 123 (first step 3058483908)
};

TEST(RandomStateInt, RangeIntUsesTheModuloOfTheSpan)
{
    const RangeIntCase cases[] = {
        {-10, 10, -2},
        {10, -10, 2},
        {0, 1, 0},
        // The full int32 span: -2^31 + 3058483908 % (2^32 - 1).
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 911000260},
    };
    for (const RangeIntCase& c : cases)
    {
        RandomState state;
        state.Seed(123);
        EXPECT_EQ(state.RangeInt(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
}

TEST(RandomStateInt, EqualBoundsReturnTheBoundWithoutAdvancing)
{
    RandomState state;
    state.Seed(9);
    const RandomState before = state;
    EXPECT_EQ(state.RangeInt(5, 5), 5);
    EXPECT_EQ(state.x, before.x);
    EXPECT_EQ(state.y, before.y);
    EXPECT_EQ(state.z, before.z);
    EXPECT_EQ(state.w, before.w);
}

TEST(RandomStateInt, ReversedBoundsExcludeTheLowerBound)
{
    RandomState state;
    state.Seed(3);
    std::set<int32_t> forward;
    std::set<int32_t> reversed;
    for (int i = 0; i < 200; ++i)
    {
        forward.insert(state.RangeInt(0, 3));
        reversed.insert(state.RangeInt(3, 0));
    }
    EXPECT_EQ(forward, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(reversed, (std::set<int32_t>{1, 2, 3}));
}

TEST(RandomStateCircle, StaysInsideTheUnitDiscAndTakesTwoSteps)
{
    RandomState state;
    state.Seed(11);
    RandomState reference = state;
    for (int i = 0; i < 500; ++i)
    {
        const Vector2f p = state.UnitCircle();
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-6f);
        reference.NextU32();
        reference.NextU32();
    }
    EXPECT_EQ(state.NextU32(), reference.NextU32());
}
} // namespace
