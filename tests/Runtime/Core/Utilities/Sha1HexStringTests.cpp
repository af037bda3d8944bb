#include "Runtime/Core/Utilities/Sha1HexString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct DigestCase
{
    const char* text;
    const char* digest;
};

class Sha1Digests : public testing::TestWithParam<DigestCase>
{
};

TEST_P(Sha1Digests, WritesFortyLowerCaseDigits)
{
    const basic_string digest = Sha1HexString(GetParam().text, std::strlen(GetParam().text));
    EXPECT_STREQ(digest.c_str(), GetParam().digest);
    EXPECT_EQ(digest.size(), 40u);
    EXPECT_EQ(digest.GetLabel(), kMemString);
}

INSTANTIATE_TEST_SUITE_P(Fips180Vectors, Sha1Digests,
                         testing::Values(DigestCase{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
                                         DigestCase{"abc",
                                                    "a9993e364706816aba3e25717850c26c9cd0d89d"}));

TEST(Sha1HexString, NullDataOfLengthZeroIsTheEmptyDigest)
{
    EXPECT_STREQ(Sha1HexString(nullptr, 0).c_str(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
} // namespace
