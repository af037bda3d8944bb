#include "Runtime/Core/Utilities/Hash128.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
Hash128 HashWith(std::initializer_list<std::pair<int, std::uint8_t>> setBytes)
{
    Hash128 hash;
    for (const auto& [index, value] : setBytes)
        hash.bytes[index] = value;
    return hash;
}

struct NameRecorder
{
    std::vector<std::string> names;
    void Transfer(std::uint8_t&, const char* name) { names.push_back(name); }
};
} // namespace

TEST(Hash128, OrdersByTheLowHalfThenTheHighHalf)
{
    struct Case
    {
        const char* what;
        Hash128 smaller;
        Hash128 larger;
    };
    const Case cases[] = {
        {"zero before any", Hash128(), HashWith({{15, 1}})},
        // Byte 7 is the most significant byte of the low half, byte 0 the least.
        {"low half as a number", HashWith({{0, 0xff}}), HashWith({{7, 1}})},
        {"low half before high half", HashWith({{8, 0xff}, {15, 0xff}}), HashWith({{0, 1}})},
        {"high half when the low halves tie", HashWith({{0, 5}, {8, 1}}),
         HashWith({{0, 5}, {9, 1}})},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.smaller < c.larger) << c.what;
        EXPECT_FALSE(c.larger < c.smaller) << c.what;
        EXPECT_NE(c.smaller, c.larger) << c.what;
    }
}

TEST(Hash128, ZeroAndEqualityLookAtAllSixteenBytes)
{
    EXPECT_TRUE(Hash128().IsZero());
    for (int i = 0; i < 16; ++i)
    {
        const Hash128 one = HashWith({{i, 1}});
        EXPECT_FALSE(one.IsZero()) << i;
        EXPECT_EQ(one, HashWith({{i, 1}})) << i;
        EXPECT_NE(one, Hash128()) << i;
    }
}

TEST(Hash128, TransfersSixteenNamedBytesInOrder)
{
    NameRecorder recorder;
    Hash128().Transfer(recorder);
    ASSERT_EQ(recorder.names.size(), 16u);
    EXPECT_EQ(recorder.names.front(), "bytes[0]");
    EXPECT_EQ(recorder.names[10], "bytes[10]");
    EXPECT_EQ(recorder.names.back(), "bytes[15]");
}
