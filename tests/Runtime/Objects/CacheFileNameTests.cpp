#include "Runtime/Objects/CacheFileName.h"
#include "Runtime/Storage/Cache/DownloadCacheSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct NameCase
{
    const char* url;
    bool perApplication;
    std::uint64_t first;
    std::uint64_t second;
    const char* expected; // SHA-1 hex of the named bytes
};

// 0x01 ... 0x10 in memory order.
constexpr std::uint64_t kHashFirst = 0x0807060504030201ull;
constexpr std::uint64_t kHashSecond = 0x100f0e0d0c0b0a09ull;

TEST(CacheFileNameTest, NamesAreTheDigestOfFileNameApplicationAndHash)
{
    const char* const uiBundle = "398af892f5b1e5ae278de8abe0ff7d34536a0ae9"; // "ui.bundle"
    const NameCase cases[] = {
        {"https://cdn.example.com/bundles/ui.bundle?v=12", false, 0, 0, uiBundle},
        {"https://mirror.example.org/other/ui.bundle?v=99", false, 0, 0, uiBundle},
        {"ui.bundle", false, 0, 0, uiBundle},
        // The last '/' may lie in the query: the name is then what follows it.
        {"https://cdn.example.com/ui.bundle?a/b", false, 0, 0,
         "e9d71f5ee7c92d6dc9e92ffdad17b8bd49418f98"},
        // "ui.bundle" + "0102030405060708090a0b0c0d0e0f10"
        {"https://cdn.example.com/ui.bundle", false, kHashFirst, kHashSecond,
         "33a0fdae1cd2e9e5eec37cc95df055b82e6580f7"},
        // "ui.bundle" + "MyGame"
        {"https://cdn.example.com/ui.bundle", true, 0, 0,
         "005f485e510d96930beb39388e66f3be3b148bc7"},
    };
    for (const NameCase& c : cases)
    {
        DownloadCacheSettings cache;
        cache.perApplication = c.perApplication;
        cache.applicationText = "MyGame";
        EXPECT_EQ(std::string(
                      CachedFileNameForUrl(cache, basic_string(c.url), c.first, c.second).c_str()),
                  c.expected)
            << c.url;
    }
}
} // namespace
