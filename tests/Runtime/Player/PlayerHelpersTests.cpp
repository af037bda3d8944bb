#include "Runtime/Player/PlayerHelpers.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SystemLanguageCode.h"

#include <gtest/gtest.h>

namespace
{
TEST(SystemLanguageCode, MapsTheFortyLanguagesAndNothingElse)
{
    const struct
    {
        std::int32_t language;
        const char* code;
    } cases[] = {{0, "af"},  {6, "zh"},  {10, "en"}, {14, "fr"}, {15, "de"},
                 {22, "ja"}, {26, "no"}, {31, "hr"}, {34, "es"}, {39, "vi"},
                 {40, ""},   {41, ""},   {42, ""},   {-1, ""},   {1000, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguageCode(c.language), c.code) << c.language;
}

class LoadedPlayerSettings : public PlayerSettings
{
public:
    LoadedPlayerSettings() : PlayerSettings(kMemDefault, kCreateObjectDefault) {}
    ~LoadedPlayerSettings() override = default;
};

TEST(IsRunInBackgroundSet, FollowsTheSettingOnceTheSettingsExist)
{
    ASSERT_FALSE(PlayerSettingsExists());
    EXPECT_FALSE(IsRunInBackgroundSet());
    LoadedPlayerSettings settings;
    settings.ResetToDefaults();
    SetManagerInSlot(kPlayerSettingsSlot, &settings);
    EXPECT_FALSE(IsRunInBackgroundSet());
    settings.runInBackground = true;
    EXPECT_TRUE(IsRunInBackgroundSet());
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    EXPECT_FALSE(IsRunInBackgroundSet());
}

std::int32_t g_ToldFrameRate = 0;

TEST(SetTargetFrameRate, StoresTheRateAndTellsTheShell)
{
    const PlayerFrameState saved = GetPlayerFrameState();
    SetShellFramerateChangedHandler([](std::int32_t rate) { g_ToldFrameRate = rate; });
    SetTargetFrameRate(120);
    EXPECT_EQ(GetPlayerFrameState().targetFrameRate, 120);
    EXPECT_EQ(g_ToldFrameRate, 120);

    SetShellFramerateChangedHandler(nullptr);
    SetTargetFrameRate(-1); // no shell: stored all the same
    EXPECT_EQ(GetPlayerFrameState().targetFrameRate, -1);
    GetPlayerFrameState() = saved;
}

TEST(PlayerIdentity, AnswersOfThisPlayer)
{
    EXPECT_EQ(RuntimePlatformId(), 8);
    EXPECT_EQ(GetPlatformName(), "vEruvaRerovu");
    EXPECT_EQ(GetOperatingSystemFamily(), 0);
}
} // namespace
