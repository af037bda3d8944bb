#include "Runtime/Core/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
TEST(CityHash, EmptyInputGivesTheConstantK2)
{
    EXPECT_EQ(CityHash64(nullptr, 0), 0x9ae16a3b2f90404fULL);
}

// Every length path (0-16, 17-32, 33-64, longer, several 64-byte chunks) reads only its own
// bytes and gives distinct values.
TEST(CityHash, EveryLengthPathReadsExactlyItsBytes)
{
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    std::set<uint64_t> seen;
    for (size_t length = 0; length <= 200; ++length)
    {
        // A copy that ends exactly at the allocation lets the sanitizer see any read beyond it.
        std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + length);
        const uint64_t hash = CityHash64(exact.data(), length);
        EXPECT_EQ(hash, CityHash64(bytes.data(), length));
        seen.insert(hash);
    }
    EXPECT_EQ(seen.size(), 201u);
}

TEST(CityHash, EveryByteMatters)
{
    for (size_t length : {5u, 12u, 20u, 40u, 100u})
    {
        std::vector<uint8_t> bytes(length, 0x5a);
        const uint64_t original = CityHash64(bytes.data(), length);
        for (size_t i = 0; i < length; ++i)
        {
            bytes[i] ^= 1;
            EXPECT_NE(CityHash64(bytes.data(), length), original) << length << " byte " << i;
            bytes[i] ^= 1;
        }
    }
}
} // namespace
