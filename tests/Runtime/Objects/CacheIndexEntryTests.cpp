#include "Runtime/Objects/CacheIndexEntry.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
TEST(CacheIndexEntryTest, TheNameNumberFollowsTheLastAtOfTheItemsOwnName)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"/cache/ui@12", 12}, {"/cache/a@3@45", 45},
        {"/cache/ui", 0},     {"/cache@7/ui", 0}, // the '@' of a folder above does not count
        {"/cache/ui@", 0},    {"/cache/ui@99999999999", INT_MAX},
    };
    for (const auto& [path, number] : cases)
    {
        const CacheIndexEntry entry = MakeCacheIndexEntry(basic_string(path), 60, 1700);
        EXPECT_EQ(entry.nameNumber, number) << path;
        EXPECT_STREQ(entry.path.c_str(), path);
        EXPECT_EQ(entry.size, 60u);
        EXPECT_EQ(entry.timeStamp, 1700u);
    }
}
} // namespace
