#include "Platform/iOS/UserDefaults.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

namespace
{
void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    return entries;
}

class UserDefaultsTest : public testing::Test
{
protected:
    std::string FilePath() const { return m_Folder.Path() + "/nested/UserDefaults.json"; }

    TemporaryFolder m_Folder;
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesTheFileBitForBit)
{
    const float floats[] = {0.0f,
                            -0.0f,
                            1.5f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const double doubles[] = {0.1, -1e300, std::numeric_limits<double>::denorm_min()};
    const std::int64_t integers[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};
    const std::string strings[] = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                   "caf\xc3\xa9 \xf0\x9f\x98\x80", std::string("nul\0inside", 10)};
    {
        UserDefaults defaults(FilePath());
        for (std::size_t i = 0; i < std::size(floats); ++i)
            defaults.SetFloat("float" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(doubles); ++i)
            defaults.SetDouble("double" + std::to_string(i), doubles[i]);
        for (std::size_t i = 0; i < std::size(integers); ++i)
            defaults.SetInteger("integer" + std::to_string(i), integers[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            defaults.SetString("string" + std::to_string(i), strings[i]);
        defaults.SetBool("true", true);
        defaults.SetBool("false", false);
        defaults.SetInteger(std::string("key \xc3\xa9 \" \0 end", 12), 5);
        ASSERT_TRUE(defaults.Synchronize());
    }

    ScopedLogCapture capture;
    const UserDefaults reloaded(FilePath());
    EXPECT_EQ(capture.Count(), 0u);
    for (std::size_t i = 0; i < std::size(floats); ++i)
    {
        const auto value = reloaded.ValueForKey("float" + std::to_string(i));
        ASSERT_TRUE(value) << i;
        EXPECT_EQ(value->NumberEncoding(), 'f');
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(value->real)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    }
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(reloaded.ValueForKey("double" + std::to_string(i)),
                  UserDefaultsValue::Double(doubles[i]));
    for (std::size_t i = 0; i < std::size(integers); ++i)
        EXPECT_EQ(reloaded.ValueForKey("integer" + std::to_string(i)),
                  UserDefaultsValue::Integer(integers[i]));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(reloaded.ValueForKey("string" + std::to_string(i)),
                  UserDefaultsValue::String(strings[i]));
    EXPECT_EQ(reloaded.ValueForKey("true"), UserDefaultsValue::Boolean(true));
    EXPECT_EQ(reloaded.ValueForKey("false"), UserDefaultsValue::Boolean(false));
    EXPECT_EQ(reloaded.ValueForKey(std::string("key \xc3\xa9 \" \0 end", 12)),
              UserDefaultsValue::Integer(5));
}

TEST_F(UserDefaultsTest, MissingFileIsAnEmptyStoreAndNothingIsWrittenUntilAChange)
{
    ScopedLogCapture capture;
    UserDefaults defaults(FilePath());
    EXPECT_FALSE(defaults.ValueForKey("anything"));
    EXPECT_TRUE(defaults.Synchronize());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    EXPECT_EQ(capture.Count(), 0u);

    defaults.SetInteger("a", 1);
    EXPECT_TRUE(defaults.Synchronize());
    EXPECT_TRUE(std::filesystem::exists(FilePath()));
    // Only the file itself: the temporary copy was renamed over it.
    EXPECT_EQ(FolderEntries(m_Folder.Path() + "/nested"),
              std::vector<std::string>{"UserDefaults.json"});
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemovedInTheFile)
{
    {
        UserDefaults defaults(FilePath());
        defaults.SetInteger("kept", 1);
        defaults.SetInteger("removed", 2);
        defaults.Synchronize();
        defaults.Remove("removed");
        defaults.Remove("never there");
        defaults.Synchronize();
    }
    const UserDefaults reloaded(FilePath());
    EXPECT_TRUE(reloaded.ValueForKey("kept"));
    EXPECT_FALSE(reloaded.ValueForKey("removed"));
}

// Reads see every change at once, whether the key came from the file or was set, removed and set
// again in this run.
TEST_F(UserDefaultsTest, ReadsFollowSetsRemovalsAndTheLoadedFile)
{
    {
        UserDefaults defaults(FilePath());
        defaults.SetInteger("loaded", 7);
        defaults.Synchronize();
    }
    UserDefaults defaults(FilePath());
    char encoding = 0;
    std::int64_t integer = 0;
    ASSERT_TRUE(defaults.NumberForKey("loaded", encoding, integer));
    EXPECT_EQ(integer, 7);
    defaults.SetInteger("loaded", 8);
    ASSERT_TRUE(defaults.NumberForKey("loaded", encoding, integer));
    EXPECT_EQ(integer, 8);
    defaults.Remove("loaded");
    EXPECT_FALSE(defaults.NumberForKey("loaded", encoding, integer));
    EXPECT_FALSE(defaults.ValueForKey("loaded"));
    defaults.SetString("loaded", "text");
    EXPECT_FALSE(defaults.NumberForKey("loaded", encoding, integer));
    ASSERT_TRUE(defaults.ValueForKey("loaded"));
    for (int i = 0; i < 300; ++i)
        defaults.SetInteger("key" + std::to_string(i), i);
    for (int i = 0; i < 300; i += 2)
        defaults.Remove("key" + std::to_string(i));
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(defaults.NumberForKey("key" + std::to_string(i), encoding, integer), i % 2 == 1)
            << i;
}

// A key made from UTF-16 units finds the entry of the same bytes, with the caller's replacement
// applied, at every length (whole words, a partial last word, beyond the inline words).
TEST_F(UserDefaultsTest, AKeyOfAsciiUnitsFindsTheEntryOfTheSameBytes)
{
    UserDefaults defaults(FilePath());
    const std::string lengths[] = {"",
                                   "a",
                                   "abcdefg",
                                   "abcdefgh",
                                   "abcdefghi",
                                   "settings.value128",
                                   std::string(64, 'k'),
                                   std::string(65, 'k') + "tail",
                                   std::string(200, 'z')};
    int value = 0;
    for (const std::string& key : lengths)
        defaults.SetInteger(key, ++value);
    value = 0;
    char encoding = 0;
    std::int64_t integer = 0;
    for (const std::string& key : lengths)
    {
        ++value;
        const std::u16string units(key.begin(), key.end());
        UserDefaultsKey probe;
        ASSERT_TRUE(probe.AssignAscii(units.data(), units.size(), '@', '_'));
        EXPECT_EQ(probe.Hash(), UserDefaultsKey::HashOf(key)) << key;
        ASSERT_TRUE(defaults.NumberForKey(probe, encoding, integer)) << key;
        EXPECT_EQ(integer, value) << key;
    }

    defaults.SetInteger("user_name_", 42);
    const std::u16string spelled = u"user@name@";
    UserDefaultsKey replaced;
    ASSERT_TRUE(replaced.AssignAscii(spelled.data(), spelled.size(), '@', '_'));
    ASSERT_TRUE(defaults.NumberForKey(replaced, encoding, integer));
    EXPECT_EQ(integer, 42);

    const std::u16string absent = u"settings.value129";
    UserDefaultsKey missing;
    ASSERT_TRUE(missing.AssignAscii(absent.data(), absent.size(), '@', '_'));
    EXPECT_FALSE(defaults.NumberForKey(missing, encoding, integer));

    const std::u16string wide[] = {u"caf\u00e9", u"abcdefgh\u4e2d", u"\u0100bcdefgh"};
    for (const std::u16string& units : wide)
    {
        UserDefaultsKey probe;
        EXPECT_FALSE(probe.AssignAscii(units.data(), units.size(), '@', '_'));
    }
}

TEST_F(UserDefaultsTest, CorruptFileIsIgnoredWithAWarningAndReplaced)
{
    const std::string corrupt[] = {
        "",
        "{",
        "not json at all",
        std::string("\x00\xff\xfe binary", 10),
        "[1, 2, 3]",
        R"({"format": "velta-user-defaults", "version": 1})",
        R"({"format": "other", "version": 1, "values": {}})",
        R"({"format": "velta-user-defaults", "version": 2, "values": {}})",
        R"({"format": "velta-user-defaults", "version": 1, "values": {"a": 5}})",
        R"({"format": "velta-user-defaults", "version": 1, "values": {"a": {"type": "q", "value": "5"}}})",
        R"({"format": "velta-user-defaults", "version": 1, "values": {"a": {"type": "q", "value": 1.5}}})",
        R"({"format": "velta-user-defaults", "version": 1, "values": {"a": {"type": "x", "value": 1}}})",
        R"({"format": "velta-user-defaults", "version": 1, "values": {}} trailing)",
    };
    std::filesystem::create_directories(m_Folder.Path() + "/nested");
    for (const std::string& contents : corrupt)
    {
        SCOPED_TRACE(contents);
        WriteFile(FilePath(), contents);
        ScopedLogCapture capture;
        UserDefaults defaults(FilePath());
        EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
        EXPECT_TRUE(capture.Contains("is corrupt"));
        EXPECT_FALSE(defaults.ValueForKey("a"));

        // Replaced at the next synchronisation even without a change.
        EXPECT_TRUE(defaults.Synchronize());
        ScopedLogCapture reloadCapture;
        UserDefaults reloaded(FilePath());
        EXPECT_EQ(reloadCapture.Count(), 0u);
    }
}

TEST_F(UserDefaultsTest, FailedWriteWarnsAndStaysPending)
{
    WriteFile(m_Folder.Path() + "/nested", "a file where the folder should be");
    ScopedLogCapture capture;
    UserDefaults defaults(FilePath());
    defaults.SetInteger("a", 1);
    EXPECT_FALSE(defaults.Synchronize());
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains("Could not write the preferences file"));
    EXPECT_EQ(defaults.ValueForKey("a"), UserDefaultsValue::Integer(1));

    std::filesystem::remove(m_Folder.Path() + "/nested");
    EXPECT_TRUE(defaults.Synchronize());
    EXPECT_EQ(UserDefaults(FilePath()).ValueForKey("a"), UserDefaultsValue::Integer(1));
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand)
{
    UserDefaults defaults(FilePath());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back(
            [&defaults, t]
            {
                for (int i = 0; i < 100; ++i)
                {
                    defaults.SetInteger(std::to_string(t) + "/" + std::to_string(i), i);
                    if (i % 25 == 0)
                        defaults.Synchronize();
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_TRUE(defaults.Synchronize());
    const UserDefaults reloaded(FilePath());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(reloaded.ValueForKey(std::to_string(t) + "/" + std::to_string(i)),
                      UserDefaultsValue::Integer(i));
}
} // namespace
