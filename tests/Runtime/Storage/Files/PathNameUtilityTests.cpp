#include "Runtime/Storage/Files/PathNameUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(const basic_string& text)
{
    return std::string(text.c_str(), text.size());
}

using PathFunction = basic_string (*)(const basic_string&);

struct PathCase
{
    const char* name;
    PathFunction function;
    const char* input;
    const char* expected;
};
} // namespace

TEST(PathNameUtility, AppendPathNameJoinsWithOneSlash)
{
    const struct
    {
        const char* base;
        const char* name;
        const char* expected;
    } cases[] = {{"a/", "/b", "a/b"},  {"a", "b", "a/b"},  {"", "b", "b"},    {"a", "", "a"},
                 {"a//", "b", "a//b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(AppendPathName(basic_string(c.base), basic_string(c.name))), c.expected)
            << c.base << " + " << c.name;
}

TEST(PathNameUtility, OneArgumentFunctions)
{
    const PathCase cases[] = {
        {"extension", &PathExtension, "dir.x/file", ""},
        {"extension", &PathExtension, "a/b.tar.gz", "gz"},
        {"extension", &PathExtension, "file.", ""},
        {"without extension", &PathWithoutExtension, "dir.x/file", "dir.x/file"},
        {"without extension", &PathWithoutExtension, "a/b.tar.gz", "a/b.tar"},
        {"parent", &PathParent, "a/b/c", "a/b"},
        {"parent", &PathParent, "a/b/", "a"},
        {"parent", &PathParent, "/a", "/"},
        {"parent", &PathParent, "a", ""},
        {"parent", &PathParent, "/", ""},
        {"parent", &PathParent, "a//b", "a"},
        {"leaf", &PathLeaf, "a/b/c", "c"},
        {"leaf", &PathLeaf, "c", "c"},
        {"after first", &PathAfterFirstComponent, "a/b/c", "b/c"},
        {"after first", &PathAfterFirstComponent, "abc", ""},
        {"without leading slash", &PathWithoutLeadingSlash, "/a", "a"},
        {"without leading slash", &PathWithoutLeadingSlash, "//a", "//a"},
        {"without leading slash", &PathWithoutLeadingSlash, "/", "/"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(Text(c.function(basic_string(c.input))), c.expected) << c.name << ": " << c.input;
}

TEST(PathNameUtility, ExtensionsAndRebasing)
{
    EXPECT_EQ(Text(PathWithExtension(basic_string("a/b"), basic_string("bak"))), "a/b.bak");
    EXPECT_EQ(Text(PathWithExtension(basic_string("a/b"), basic_string(""))), "a/b");
    EXPECT_EQ(Text(PathRebase(basic_string("old\\dir\\f"), basic_string("old"),
                              basic_string("new\\root"))),
              "new/root/dir/f");
}

TEST(PathNameUtility, SkipPrefix)
{
    EXPECT_STREQ(PathSkipPrefix("root//rest", "root", 4, true), "rest");
    EXPECT_STREQ(PathSkipPrefix("x/root/rest", "root", 4, true), "x/root/rest");
    EXPECT_STREQ(PathSkipPrefix("x/root/rest", "root", 4, false), "rest");
    EXPECT_STREQ(PathSkipPrefix("/other", "root", 4, false), "other");
}

TEST(PathNameUtility, SplitAndSearch)
{
    const char text[] = "//a/bc//d/";
    const std::vector<basic_string> pieces = SplitByChar(text, sizeof(text) - 1, '/');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(Text(pieces[0]), "a");
    EXPECT_EQ(Text(pieces[1]), "bc");
    EXPECT_EQ(Text(pieces[2]), "d");

    const basic_string path("ab//");
    EXPECT_EQ(FindFirstNotOf(path, "a", 0), 1u);
    EXPECT_EQ(FindLastNotOf(path, "/", basic_string::npos), 1u);
    EXPECT_EQ(FindLastOf(path, "a", basic_string::npos), 0u);
    EXPECT_EQ(FindLastOf(path, "z", basic_string::npos), basic_string::npos);
    EXPECT_EQ(FindFirstNotOf(path, "ab/", 0), basic_string::npos);

    char slashes[] = "a\\b\\c";
    PathNormalizeSlashesInPlace(slashes);
    EXPECT_STREQ(slashes, "a/b/c");
}
