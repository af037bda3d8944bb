#include "Runtime/Player/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool legal;
    std::vector<std::uint16_t> units;
};

TEST(ConvertUtf8ToUtf16, FollowsTheLenientReferenceRules)
{
    const Utf8Case cases[] = {
        {"ascii", "Az", true, {'A', 'z'}},
        {"two bytes", "\xC3\xA9", true, {0x00E9}},
        {"three bytes", "\xE2\x82\xAC", true, {0x20AC}},
        {"above the basic plane", "\xF0\x9F\x98\x80", true, {0xFFFD}},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, {0xFFFD}},
        {"cut off at the end", "a\xE2\x82", true, {'a'}},
        {"empty", "", true, {}},
        {"stray continuation", "a\x80", false, {}},
        {"overlong two bytes", "\xC0\xAF", false, {}},
        {"lead 0xC1", "\xC1\xBF", false, {}},
        {"overlong three bytes", "\xE0\x80\xAF", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"lead 0xF5", "\xF5\x80\x80\x80", false, {}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
        {"missing continuation", "\xC3(", false, {}},
    };
    for (const Utf8Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> units(c.bytes.size() + 1, 0xAAAA);
        std::int32_t count = -1;
        EXPECT_EQ(
            ConvertUtf8ToUtf16(c.bytes.data(), std::int32_t(c.bytes.size()), units.data(), count),
            c.legal);
        ASSERT_EQ(count, std::int32_t(c.units.size()));
        EXPECT_EQ(std::vector<std::uint16_t>(units.begin(), units.begin() + count), c.units);
    }
}

struct Utf16Case
{
    const char* name;
    std::vector<std::uint16_t> units;
    std::string bytes;
};

TEST(ConvertUtf16ToUtf8, CombinesPairsAndEncodesLoneSurrogatesAsTheyStand)
{
    const Utf16Case cases[] = {
        {"ascii", {'h', 'i'}, "hi"},
        {"two bytes", {0x00E9}, "\xC3\xA9"},
        {"three bytes", {0x20AC}, "\xE2\x82\xAC"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"lone high surrogate at the end", {0xD800}, "\xED\xA0\x80"},
        {"high surrogate before a plain unit",
         {0xD800, 'a'},
         "\xED\xA0\x80"
         "a"},
        {"lone low surrogate", {0xDC00}, "\xED\xB0\x80"},
        {"empty", {}, ""},
    };
    for (const Utf16Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes(c.units.size() * 4, '\0');
        std::int32_t count = -1;
        EXPECT_TRUE(
            ConvertUtf16ToUtf8(c.units.data(), std::int32_t(c.units.size()), bytes.data(), count));
        EXPECT_EQ(bytes.substr(0, std::size_t(count)), c.bytes);
    }
}
} // namespace
