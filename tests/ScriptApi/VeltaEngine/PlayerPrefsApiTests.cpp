#include "Platform/Quenix/StringUtf8.h"
#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "ScriptApi/VeltaEngine/PlayerPrefs.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

namespace
{
using namespace Quenix::Literals;
using VeltaEngine::PlayerPrefs;

class PlayerPrefsApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        SetApplicationDataFolder(m_Folder.Path());
        UserDefaults::ResetStandard();
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        ScriptingBridgeTest::TearDown();
        UserDefaults::ResetStandard();
        SetApplicationDataFolder("");
    }

    TemporaryFolder m_Folder;
};

TEST_F(PlayerPrefsApiTest, EachKindReadsBackOnlyThroughItsOwnGetter)
{
    PlayerPrefs::SetInt("coins"_qs, 120);
    PlayerPrefs::SetFloat("volume"_qs, 0.75f);
    PlayerPrefs::SetString("name"_qs, "Kai \xC3\xA9"_qs);

    EXPECT_EQ(PlayerPrefs::GetInt("coins"_qs), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("coins"_qs, -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"_qs), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume"_qs, -1), -1);
    EXPECT_EQ(Quenix::ToUtf8(PlayerPrefs::GetString("name"_qs)), "Kai \xC3\xA9");
    EXPECT_EQ(PlayerPrefs::GetInt("name"_qs, 9), 9);
    EXPECT_EQ(Quenix::ToUtf8(PlayerPrefs::GetString("coins"_qs)), "");
    EXPECT_EQ(Quenix::ToUtf8(PlayerPrefs::GetString("missing"_qs, "fallback"_qs)), "fallback");
    EXPECT_EQ(PlayerPrefs::GetInt("missing"_qs), 0);
}

TEST_F(PlayerPrefsApiTest, AnAtSignNamesTheSameEntryAsAnUnderscore)
{
    PlayerPrefs::SetInt("best@level"_qs, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("best_level"_qs), 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("best_level"_qs));
    PlayerPrefs::DeleteKey("best_level"_qs);
    EXPECT_FALSE(PlayerPrefs::HasKey("best@level"_qs));
    PlayerPrefs::DeleteKey("never-stored"_qs);
}

// GetInt reads an ASCII key from its units and converts any other key, short or long.
TEST_F(PlayerPrefsApiTest, GetIntFindsAsciiAndOtherKeysOfEveryLength)
{
    const std::string keys[] = {"a", "best@level.of.the.game", "caf\xC3\xA9",
                                std::string(70, 'x') + "\xE4\xB8\xAD", std::string(90, 'y')};
    int value = 0;
    for (const std::string& key : keys)
        PlayerPrefs::SetInt(Quenix::StringFromUtf8(key), ++value);
    value = 0;
    for (const std::string& key : keys)
        EXPECT_EQ(PlayerPrefs::GetInt(Quenix::StringFromUtf8(key), -1), ++value) << key;
    EXPECT_EQ(PlayerPrefs::GetInt("best_level_of.the.game"_qs, -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("best_level.of.the.game"_qs, -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("caf"_qs, -1), -1);
}

TEST_F(PlayerPrefsApiTest, ASetterOverwritesAnotherKindUnderTheSameKey)
{
    PlayerPrefs::SetInt("slot"_qs, 1);
    PlayerPrefs::SetString("slot"_qs, "one"_qs);
    EXPECT_EQ(PlayerPrefs::GetInt("slot"_qs, -1), -1);
    EXPECT_EQ(Quenix::ToUtf8(PlayerPrefs::GetString("slot"_qs)), "one");
}
} // namespace
