#include "Runtime/Core/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
std::vector<uint8_t> PatternBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    return bytes;
}

struct ReferenceCase
{
    size_t length;
    uint64_t hash1;
    uint64_t hash2;
};

class SpookyReference : public testing::TestWithParam<ReferenceCase>
{
};

// Values of the published reference implementation for the same bytes and zero seeds; 191
// bytes take the short path, 192 the block path.
TEST_P(SpookyReference, MatchesPublishedImplementation)
{
    const std::vector<uint8_t> bytes = PatternBytes(256);
    uint64_t seed1 = 0;
    uint64_t seed2 = 0;
    SpookyHash128(bytes.data(), GetParam().length, seed1, seed2);
    EXPECT_EQ(seed1, GetParam().hash1);
    EXPECT_EQ(seed2, GetParam().hash2);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SpookyReference,
    testing::Values(ReferenceCase{0, 0x232706fc6bf50919ULL, 0x8b72ee65b4e851c7ULL},
                    ReferenceCase{191, 0x4edbfff25a346108ULL, 0x4a3ca9da0b27f9daULL},
                    ReferenceCase{192, 0x8918ba2eebebfde9ULL, 0xc160aeaed337fcd3ULL}));

TEST(SpookyHash, ShortPathIsUsedBelow192Bytes)
{
    const std::vector<uint8_t> bytes = PatternBytes(191);
    uint64_t a1 = 3, a2 = 4, b1 = 3, b2 = 4;
    SpookyHash128(bytes.data(), bytes.size(), a1, a2);
    SpookyHashShort(bytes.data(), bytes.size(), b1, b2);
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
}

TEST(SpookyHash, ChainedFieldsDependOnOrderAndOnTheSplit)
{
    const uint32_t a = 0x11223344;
    const uint64_t b = 0x5566778899aabbccULL;
    auto chain = [](const void* first, size_t firstSize, const void* second, size_t secondSize)
    {
        uint64_t s1 = 0, s2 = 0;
        SpookyHash128(first, firstSize, s1, s2);
        SpookyHash128(second, secondSize, s1, s2);
        return std::make_pair(s1, s2);
    };
    const auto ab = chain(&a, sizeof(a), &b, sizeof(b));
    EXPECT_NE(ab, chain(&b, sizeof(b), &a, sizeof(a)));

    uint8_t joined[12];
    std::memcpy(joined, &a, 4);
    std::memcpy(joined + 4, &b, 8);
    uint64_t s1 = 0, s2 = 0;
    SpookyHash128(joined, sizeof(joined), s1, s2);
    EXPECT_NE(ab, std::make_pair(s1, s2));
}
} // namespace
