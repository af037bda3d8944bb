#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/GameCenterKit.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Player/GameCenterQueue.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace Quenix::Literals;
using namespace VeltaEngine::SocialPlatforms;
using namespace VeltaEngine::SocialPlatforms::GameCenter;
using Quenix::Array;
using Quenix::Ref;

std::string Text(const Quenix::String& text)
{
    return text.IsNull() ? "(null)" : Quenix::ToUtf8(text);
}

class GameCenterApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-gamecenter-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        SetApplicationDataFolder(m_Folder.string());
        Restart();
    }
    void TearDown() override
    {
        Restart();
        InitCommandLine(0, nullptr);
        SetApplicationDataFolder("");
        std::filesystem::remove_all(m_Folder);
        ScriptingBridgeTest::TearDown();
    }
    // What a new launch of the application starts from: the service reads its store again and
    // the script side has no local user yet.
    static void Restart()
    {
        ClearGameCenterCalls();
        ResetGameCenterKit();
        SocialServiceRegistry::activeService = nullptr;
        GameCenterPlatform::localUserRecord = nullptr;
        GameCenterPlatform::pendingAuthenticate = nullptr;
        GameCenterPlatform::pendingReset = nullptr;
        GameCenterPlatform::achievementInfoCache = nullptr;
        GameCenterPlatform::loadingBoards = nullptr;
    }
    static void DeliverAll()
    {
        while (DeliverGameCenterCallback())
        {
        }
    }
    static bool SignIn()
    {
        bool answered = false;
        bool signedIn = false;
        SocialFacade::get_localUser()->Authenticate(Quenix::Delegate<void(bool)>::From([&](bool success) {
            answered = true;
            signedIn = success;
        }));
        DeliverAll();
        EXPECT_TRUE(answered);
        return signedIn;
    }
    static Quenix::Delegate<void(bool)> Recorder(std::vector<bool>& answers)
    {
        return Quenix::Delegate<void(bool)>::From([&answers](bool success) { answers.push_back(success); });
    }
    std::string StorePath() const { return (m_Folder / "gamecenter.json").string(); }
    bool LoggedText(const std::string& text) const
    {
        for (const LoggedEntry& entry : Logged())
            if (entry.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(GameCenterApiTest, TheLocalPlayerSignsInWithTheFixedIdentityOnTheNextFrame)
{
    Ref<SocialLocalUser> user = SocialFacade::get_localUser();
    EXPECT_FALSE(user->get_authenticated());
    std::vector<std::pair<bool, std::string>> answers;
    user->Authenticate(Quenix::Delegate<void(bool, Quenix::String)>::From(
        [&](bool success, Quenix::String error) { answers.emplace_back(success, Text(error)); }));
    // The answer waits for the player loop.
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(PendingGameCenterCallCount(), 1u);
    EXPECT_TRUE(DeliverGameCenterCallback());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    EXPECT_EQ(answers[0].second, "(null)");
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Text(user->get_id()), kGameKitLocalPlayerId);
    EXPECT_EQ(Text(user->get_userName()), kGameKitLocalPlayerAlias);
    EXPECT_EQ(SocialServiceRegistry::get_Instance().Get(), SocialServiceRegistry::get_Instance().Get());

    // Signed in already: the answer comes at once.
    user->Authenticate(Quenix::Delegate<void(bool, Quenix::String)>::From(
        [&](bool success, Quenix::String error) { answers.emplace_back(success, Text(error)); }));
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(PendingGameCenterCallCount(), 0u);
}

TEST_F(GameCenterApiTest, TheLaunchOptionMakesSignInFailAndRequestsAnswerAtOnce)
{
    const char* const arguments[] = {"player", kGameCenterFailAuthenticationOption};
    InitCommandLine(2, arguments);
    std::vector<std::pair<bool, std::string>> answers;
    SocialFacade::get_localUser()->Authenticate(Quenix::Delegate<void(bool, Quenix::String)>::From(
        [&](bool success, Quenix::String error) { answers.emplace_back(success, Text(error)); }));
    DeliverAll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_NE(answers[0].second, "(null)");
    EXPECT_FALSE(SocialFacade::get_localUser()->get_authenticated());

    // Every request of a player who is not signed in answers false or empty at once, and a
    // null callback is skipped.
    std::vector<bool> reported;
    SocialFacade::ReportScore(10, "runs"_qs, Recorder(reported));
    SocialFacade::ReportProgress("first-hit"_qs, 50.0, Recorder(reported));
    SocialFacade::ReportScore(10, "runs"_qs, nullptr);
    int loads = 0;
    SocialServiceRegistry::get_Instance()->LoadScores(
        "runs"_qs, GameCenterPlatform::ScoresCallback::From([&](Array<Ref<SocialScore>> scores) {
            ++loads;
            EXPECT_EQ(scores.Length(), 0);
        }));
    EXPECT_EQ(reported, (std::vector<bool>{false, false}));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(PendingGameCenterCallCount(), 0u);
    EXPECT_TRUE(LoggedText("Must authenticate first"));
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST_F(GameCenterApiTest, AReportedScoreIsStillThereAfterARestart)
{
    ASSERT_TRUE(SignIn());
    std::vector<bool> reported;
    // Above 2^32, so both halves of the record's value count.
    SocialFacade::ReportScore(5000000123LL, "runs"_qs, Recorder(reported));
    SocialFacade::ReportScore(70, "runs"_qs, Recorder(reported));
    SocialFacade::ReportScore(1, ""_qs, Recorder(reported));
    EXPECT_TRUE(reported.empty());
    DeliverAll();
    EXPECT_EQ(reported, (std::vector<bool>{true, true, false}));

    struct stat status = {};
    ASSERT_EQ(::stat(StorePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    Restart();
    ASSERT_TRUE(SignIn());
    std::vector<Ref<SocialScore>> loaded;
    SocialServiceRegistry::get_Instance()->LoadScores(
        "runs"_qs, GameCenterPlatform::ScoresCallback::From([&](Array<Ref<SocialScore>> scores) {
            for (std::int32_t i = 0; i < scores.Length(); ++i)
                loaded.push_back(scores[i]);
        }));
    // Only the best score of the player is kept.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->get_value(), 5000000123LL);
    EXPECT_EQ(loaded[0]->get_rank(), 1);
    EXPECT_EQ(Text(loaded[0]->get_userID()), kGameKitLocalPlayerId);
    EXPECT_EQ(Text(loaded[0]->get_formattedValue()), "5000000123");
    EXPECT_EQ(Text(loaded[0]->get_leaderboardID()), "runs");
}

TEST_F(GameCenterApiTest, ALeaderboardLoadFillsTheLeaderboardBeforeItsCallback)
{
    std::ofstream(StorePath()) << R"({"scores":[
        {"leaderboard":"runs","value":40,"date":100,"player":"G:2"},
        {"leaderboard":"runs","value":90,"date":100,"player":"G:3"},
        {"leaderboard":"hits","value":900,"date":100,"player":"G:4"}]})";
    ASSERT_TRUE(SignIn());
    std::vector<bool> reported;
    SocialFacade::ReportScore(60, "runs"_qs, Recorder(reported));
    DeliverAll();

    Ref<SocialLeaderboard> board = SocialServiceRegistry::get_Instance()->CreateLeaderboard();
    EXPECT_EQ(board->get_range().firstRank, 1);
    EXPECT_EQ(board->get_range().rankCount, 10);
    EXPECT_EQ(board->get_timeScope(), LeaderboardTimeScope::AllTime);
    board->set_id("runs"_qs);
    board->set_range(ScoreRange(2, 5));
    std::vector<bool> loaded;
    board->LoadScores(Recorder(loaded));
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(board->get_loading());
    ASSERT_FALSE(board->get_scores().IsNull());
    ASSERT_EQ(board->get_scores().Length(), 2); // ranks 2 and 3 of three
    EXPECT_EQ(board->get_scores()[0]->get_value(), 60);
    EXPECT_EQ(board->get_scores()[1]->get_value(), 40);
    EXPECT_EQ(board->get_scores()[1]->get_rank(), 3);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 60);
    EXPECT_EQ(board->get_localUserScore()->get_rank(), 2);
    EXPECT_EQ(board->get_maxRange(), 3u);
    EXPECT_EQ(Text(board->get_title()), "runs");
    DeliverAll();
    EXPECT_EQ(loaded, (std::vector<bool>{true}));

    // A leaderboard without an identifier fails through its callback.
    Ref<SocialLeaderboard> unnamed = SocialServiceRegistry::get_Instance()->CreateLeaderboard();
    unnamed->set_id(""_qs);
    unnamed->LoadScores(Recorder(loaded));
    DeliverAll();
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));
}

TEST_F(GameCenterApiTest, ProgressOnlyMovesAnAchievementForward)
{
    ASSERT_TRUE(SignIn());
    std::vector<bool> reported;
    SocialFacade::ReportProgress("first-hit"_qs, 50.0, Recorder(reported));
    DeliverAll();
    SocialFacade::ReportProgress("first-hit"_qs, 40.0, Recorder(reported));
    SocialFacade::ReportProgress("home-run"_qs, 100.0, Recorder(reported));
    DeliverAll();
    SocialFacade::ReportProgress("home-run"_qs, 100.0, Recorder(reported));
    DeliverAll();
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));

    Restart();
    ASSERT_TRUE(SignIn());
    std::vector<Ref<SocialAchievement>> achievements;
    SocialServiceRegistry::get_Instance()->LoadAchievements(
        GameCenterPlatform::AchievementsCallback::From([&](Array<Ref<SocialAchievement>> list) {
            for (std::int32_t i = 0; i < list.Length(); ++i)
                achievements.push_back(list[i]);
        }));
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(Text(achievements[0]->get_id()), "first-hit");
    EXPECT_EQ(achievements[0]->get_percentCompleted(), 50.0);
    EXPECT_FALSE(achievements[0]->get_completed());
    EXPECT_TRUE(achievements[1]->get_completed());
    EXPECT_GT(achievements[1]->get_lastReportedDate(), 0);

    std::vector<bool> resets;
    GameCenterPlatform::ResetAllAchievements(Recorder(resets));
    DeliverAll();
    EXPECT_EQ(resets, (std::vector<bool>{true}));
    achievements.clear();
    SocialServiceRegistry::get_Instance()->LoadAchievements(
        GameCenterPlatform::AchievementsCallback::From([&](Array<Ref<SocialAchievement>> list) {
            EXPECT_EQ(list.Length(), 0);
        }));
    EXPECT_TRUE(LoggedText("No achievements returned"));
}

TEST_F(GameCenterApiTest, DescriptionsComeFromTheStoreAndAStoreThatDoesNotParseIsReplaced)
{
    std::ofstream(StorePath()) << R"({"descriptions":[
        {"identifier":"first-hit","title":"First hit","achieved":"You hit","unachieved":"Hit once",
         "hidden":true,"points":25}]})";
    ASSERT_TRUE(SignIn());
    std::vector<Ref<SocialAchievementInfo>> infos;
    SocialServiceRegistry::get_Instance()->LoadAchievementDescriptions(
        GameCenterPlatform::DescriptionsCallback::From([&](Array<Ref<SocialAchievementInfo>> list) {
            for (std::int32_t i = 0; i < list.Length(); ++i)
                infos.push_back(list[i]);
        }));
    DeliverAll();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(Text(infos[0]->get_title()), "First hit");
    EXPECT_EQ(Text(infos[0]->get_unachievedDescription()), "Hit once");
    EXPECT_TRUE(infos[0]->get_hidden());
    EXPECT_EQ(infos[0]->get_points(), 25);

    std::ofstream(StorePath(), std::ios::trunc) << "{\"scores\": [ not json";
    Restart();
    ASSERT_TRUE(SignIn());
    int calls = 0;
    SocialServiceRegistry::get_Instance()->LoadAchievementDescriptions(
        GameCenterPlatform::DescriptionsCallback::From([&](Array<Ref<SocialAchievementInfo>> list) {
            ++calls;
            EXPECT_EQ(list.Length(), 0);
        }));
    DeliverAll();
    EXPECT_EQ(calls, 1);
    std::ifstream in(StorePath());
    std::stringstream replaced;
    replaced << in.rdbuf();
    EXPECT_EQ(replaced.str().rfind("{\"achievements\":[]", 0), 0u) << replaced.str();
}

TEST_F(GameCenterApiTest, QueuedAnswersArriveOnePerFrameInOrder)
{
    ASSERT_TRUE(SignIn());
    std::vector<bool> reported;
    SocialFacade::ReportScore(1, "runs"_qs, Recorder(reported));
    SocialFacade::ReportScore(2, ""_qs, Recorder(reported));
    SocialFacade::ReportProgress("first-hit"_qs, 10.0, Recorder(reported));
    ASSERT_EQ(PendingGameCenterCallCount(), 3u);
    DeliverGameCenterCallback();
    EXPECT_EQ(reported, (std::vector<bool>{true}));
    DeliverGameCenterCallback();
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    DeliverGameCenterCallback();
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(DeliverGameCenterCallback());
}

TEST_F(GameCenterApiTest, ResultMethodsGuardTheirIndexes)
{
    Ref<Quenix::Object> picture = Quenix::New<SocialUser>();
    GameCenterPlatform::ClearFriends(2);
    GameCenterPlatform::SetFriendImage(picture, 5);
    EXPECT_TRUE(LoggedText("Index out of bounds when setting user image"));
    // An element never filled cannot take a picture.
    EXPECT_EQ(RaisedBy([&] { GameCenterPlatform::SetFriendImage(picture, 0); }).first, "NullReferenceException");
    Ref<GcUserProfileData> record = Quenix::New<GcUserProfileData>();
    record->playerID = "G:7"_qs;
    record->friendFlag = 2; // only 1 counts as a friend
    GameCenterPlatform::SetFriends(record, 1);
    GameCenterPlatform::SetFriendImage(picture, 1);
    EXPECT_EQ(GameCenterPlatform::friendsBuffer[1]->get_image().Get(), picture.Get());
    EXPECT_FALSE(GameCenterPlatform::friendsBuffer[1]->get_isFriend());

    GameCenterPlatform::ClearAchievementDescriptions(0);
    EXPECT_EQ(RaisedBy([&] {
                  GameCenterPlatform::SetAchievementDescription(Quenix::New<GcAchievementDescriptionData>(), 0);
              }).first,
              "IndexOutOfRangeException");
}
