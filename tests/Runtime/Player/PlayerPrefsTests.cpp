#include "Runtime/Player/PlayerPrefs.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class PlayerPrefsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetApplicationDataFolder(m_Folder.Path());
        UserDefaults::ResetStandard();
    }
    void TearDown() override
    {
        UserDefaults::ResetStandard();
        SetApplicationDataFolder("");
    }

    TemporaryFolder m_Folder;
};

TEST_F(PlayerPrefsTest, ReadsAreStrictAboutTheStoredKind)
{
    EXPECT_TRUE(PlayerPrefs::SetInt("int", 42));
    EXPECT_TRUE(PlayerPrefs::SetFloat("float", 2.5f));
    EXPECT_TRUE(PlayerPrefs::SetString("string", "text"));
    UserDefaults::Standard().SetBool("bool", true);
    UserDefaults::Standard().SetDouble("double", 0.25);

    const struct
    {
        const char* key;
        std::int32_t expectedInt;
        float expectedFloat;
        const char* expectedString;
    } cases[] = {
        {"int", 42, -1.0f, "default"},    {"float", -7, 2.5f, "default"},
        {"string", -7, -1.0f, "text"},    {"bool", 1, -1.0f, "default"},
        {"double", -7, 0.25f, "default"}, {"missing", -7, -1.0f, "default"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.expectedInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.expectedFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), c.expectedString);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), std::string(c.key) != "missing");
    }
}

// A double stored by another component may lie beyond the float range; it reads as the
// infinity of its sign.
TEST_F(PlayerPrefsTest, DoubleBeyondTheFloatRangeReadsAsInfinity)
{
    UserDefaults::Standard().SetDouble("huge", 1e300);
    UserDefaults::Standard().SetDouble("tiny", -1e300);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), -std::numeric_limits<float>::infinity());
}

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameTheSameEntry)
{
    PlayerPrefs::SetInt("player@level", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("player_level"), 3);
    PlayerPrefs::SetInt("best_score", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("best@score"), 9);
    PlayerPrefs::DeleteKey("best@score");
    EXPECT_FALSE(PlayerPrefs::HasKey("best_score"));
}

TEST_F(PlayerPrefsTest, DeletingAMissingKeyDoesNothing)
{
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::DeleteKey("never stored");
    EXPECT_FALSE(PlayerPrefs::HasKey("never stored"));
    EXPECT_TRUE(PlayerPrefs::HasKey("kept"));
}

TEST_F(PlayerPrefsTest, MissingStringReadsAsTheDefaultUnchanged)
{
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetString("missing", ""), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

TEST_F(PlayerPrefsTest, IntegerReadsTheStoredThirtyTwoBitValue)
{
    for (std::int32_t value : {0, -1, INT32_MIN, INT32_MAX})
    {
        PlayerPrefs::SetInt("value", value);
        EXPECT_EQ(PlayerPrefs::GetInt("value", 5), value);
    }
}

TEST_F(PlayerPrefsTest, SyncedValuesAreThereInTheNextSession)
{
    PlayerPrefs::SetInt("VeltaGraphicsQuality", 2);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("velta.cloud_userid", "abc\xc3\xa9");
    PlayerPrefs::Sync();

    UserDefaults::ResetStandard(); // a new process
    EXPECT_EQ(PlayerPrefs::GetInt("VeltaGraphicsQuality"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("velta.cloud_userid"), "abc\xc3\xa9");
}

TEST_F(PlayerPrefsTest, UnsyncedChangesAreNotWritten)
{
    PlayerPrefs::SetInt("unsynced", 1);
    UserDefaults::ResetStandard();
    EXPECT_FALSE(PlayerPrefs::HasKey("unsynced"));
}
} // namespace
