#include "Runtime/Scripting/InternalCalls/GameCenterInternalCalls.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/String.h"
#include "Platform/iOS/GameCenterKit.h"
#include "Runtime/Player/GameCenterQueue.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr const char* kAssembly = "VeltaEngine.dll";
constexpr const char* kNamespace = "VeltaEngine.SocialPlatforms.GameCenter";

bool s_ShowCompletionBanner = false;

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string Utf8(ScriptingObject* text)
{
    return text != nullptr ? std::string(ScriptingStringTobasic_string(text).c_str()) : std::string();
}

std::vector<std::string> Utf8Array(ScriptingObject* array)
{
    std::vector<std::string> texts;
    const std::int32_t count = ScriptingArrayLength(array);
    for (std::int32_t i = 0; i < count; ++i)
        if (ScriptingObject* text = ScriptingArrayGetReference(array, i))
            texts.push_back(Utf8(text));
    return texts;
}

// --- records, filled field by field by name ---

template <class T>
void SetValue(ScriptingObject* record, const char* name, T value)
{
    if (void* address = ScriptingObjectFieldAddress(record, name))
        std::memcpy(address, &value, sizeof(T));
}

void SetText(ScriptingObject* record, const char* name, const std::string& text)
{
    if (void* address = ScriptingObjectFieldAddress(record, name))
        *static_cast<Quenix::String*>(address) = Quenix::String::FromUtf8(text.c_str());
}

ScriptingObjectPtr NewRecord(const char* className)
{
    return ScriptingObjectNew(FindScriptingClass(kAssembly, kNamespace, className));
}

std::int32_t Seconds(std::int64_t date)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(date, INT32_MIN, INT32_MAX));
}

ScriptingObjectPtr ScoreRecord(const GameKitScore& score)
{
    ScriptingObjectPtr record = NewRecord("GcScoreData");
    if (record.Get() == nullptr)
        return record;
    const auto bits = static_cast<std::uint64_t>(score.value);
    SetText(record.Get(), "m_LeaderboardIdentifier", score.leaderboardIdentifier);
    SetValue(record.Get(), "m_ValueLowBits", static_cast<std::uint32_t>(bits & 0xffffffffu));
    SetValue(record.Get(), "m_ValueHighBits", static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
    SetValue(record.Get(), "m_DateSeconds", Seconds(score.date));
    SetText(record.Get(), "m_FormattedValue", score.formattedValue);
    SetText(record.Get(), "m_PlayerID", score.playerId);
    SetValue(record.Get(), "m_Rank", score.rank);
    return record;
}

ScriptingObjectPtr ScoreArray(const std::vector<GameKitScore>& scores)
{
    ScriptingObjectPtr array = ScriptingArrayNew(FindScriptingClass(kAssembly, kNamespace, "GcScoreData"),
                                                 static_cast<std::int32_t>(scores.size()));
    for (std::size_t i = 0; i < scores.size(); ++i)
        ScriptingArraySetReference(array.Get(), static_cast<std::int32_t>(i), ScoreRecord(scores[i]).Get());
    return array;
}

ScriptingObjectPtr AchievementArray(const std::vector<GameKitAchievement>& achievements)
{
    ScriptingObjectPtr array = ScriptingArrayNew(FindScriptingClass(kAssembly, kNamespace, "GcAchievementData"),
                                                 static_cast<std::int32_t>(achievements.size()));
    for (std::size_t i = 0; i < achievements.size(); ++i)
    {
        const GameKitAchievement& achievement = achievements[i];
        std::printf("Nr %d: %s - %d - %lld\n", static_cast<int>(i), achievement.identifier.c_str(),
                    achievement.completed ? 1 : 0, static_cast<long long>(achievement.lastReportedDate));
        ScriptingObjectPtr record = NewRecord("GcAchievementData");
        if (record.Get() == nullptr)
            continue;
        SetText(record.Get(), "m_Identifier", achievement.identifier);
        SetValue(record.Get(), "m_PercentComplete", achievement.percentComplete);
        SetValue(record.Get(), "m_IsCompleted", static_cast<std::int32_t>(achievement.completed));
        SetValue(record.Get(), "m_IsHidden", static_cast<std::int32_t>(achievement.hidden));
        SetValue(record.Get(), "m_LastReportedDate", Seconds(achievement.lastReportedDate));
        ScriptingArraySetReference(array.Get(), static_cast<std::int32_t>(i), record.Get());
    }
    return array;
}

// --- calls into script code ---

void InvokeWith(ManagedInvocation& invocation)
{
    if (invocation.Method() == nullptr)
        return;
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception); // a script exception is logged there
}

ManagedInvocation PlatformMethod(const char* name)
{
    return ManagedInvocation::ForScriptMethod(kAssembly, kNamespace, "GameCenterPlatform", name);
}

void CallBool(const char* name, ScriptingObjectPtr callback, bool value)
{
    ManagedInvocation invocation = PlatformMethod(name);
    invocation.AddObject(callback.Get());
    invocation.AddBool(value);
    InvokeWith(invocation);
}

void QueueBool(const char* name, ScriptingObject* callback, bool value)
{
    QueueGameCenterCall([name, held = ScriptingObjectPtr(callback), value] { CallBool(name, held, value); });
}

void CallCallbackOnly(const char* name, ScriptingObjectPtr callback)
{
    ManagedInvocation invocation = PlatformMethod(name);
    invocation.AddObject(callback.Get());
    InvokeWith(invocation);
}

void CallInt(const char* name, std::int32_t value)
{
    ManagedInvocation invocation = PlatformMethod(name);
    invocation.AddInt(value);
    InvokeWith(invocation);
}

void CallAuthenticateAnswer(std::int32_t result, const std::string& error)
{
    ManagedInvocation invocation = PlatformMethod("AuthenticateCallbackWrapper");
    invocation.AddInt(result);
    if (result == 1)
        invocation.AddObject(nullptr);
    else
        invocation.AddString(error.c_str());
    InvokeWith(invocation);
}

void CallOnObject(ScriptingObject* target, const char* name, ScriptingObject* argument)
{
    ManagedInvocation invocation = ManagedInvocation::ForObjectAndName(target, name);
    invocation.AddObject(argument);
    InvokeWith(invocation);
}

// --- GameCenterPlatform ---

void GameCenterPlatform_Internal_Authenticate()
{
    GameCenterKit& kit = GetGameCenterKit();
    if (kit.IsAuthenticated())
    {
        CallAuthenticateAnswer(1, {});
        return;
    }
    std::string error;
    if (kit.Authenticate(&error))
        QueueGameCenterCall([] { CallAuthenticateAnswer(1, {}); });
    else
        QueueGameCenterCall([error] { CallAuthenticateAnswer(0, error); });
}

bool GameCenterPlatform_Internal_Authenticated()
{
    return GetGameCenterKit().IsAuthenticated();
}

ScriptingObjectPtr GameCenterPlatform_Internal_UserName()
{
    return ScriptingStringNew(GetGameCenterKit().IsAuthenticated() ? kGameKitLocalPlayerAlias : "");
}

ScriptingObjectPtr GameCenterPlatform_Internal_UserID()
{
    return ScriptingStringNew(GetGameCenterKit().IsAuthenticated() ? kGameKitLocalPlayerId : "");
}

bool GameCenterPlatform_Internal_Underage()
{
    return false;
}

// The service has no pictures: the local player has none.
ScriptingObjectPtr GameCenterPlatform_Internal_UserImage()
{
    return ScriptingObjectPtr();
}

// The local player has no friends on this machine's service.
void GameCenterPlatform_Internal_LoadFriends(ScriptingObject* callback)
{
    CallInt("ClearFriends", 0);
    QueueBool("TriggerFriendsCallbackWrapper", callback, true);
}

// Only the local player is known: the ids that name it get its profile, the others nothing.
void GameCenterPlatform_Internal_LoadUsers(ScriptingObject* ids, ScriptingObject* callback)
{
    const std::vector<std::string> requested = Utf8Array(ids);
    const auto known = static_cast<std::int32_t>(std::count(requested.begin(), requested.end(), kGameKitLocalPlayerId));
    CallInt("ClearUsers", known);
    for (std::int32_t i = 0; i < known; ++i)
    {
        ScriptingObjectPtr record = NewRecord("GcUserProfileData");
        if (record.Get() == nullptr)
            continue;
        SetText(record.Get(), "alias", kGameKitLocalPlayerAlias);
        SetText(record.Get(), "playerID", kGameKitLocalPlayerId);
        ManagedInvocation invocation = PlatformMethod("SetUser");
        invocation.AddObject(record.Get());
        invocation.AddInt(i);
        InvokeWith(invocation);
    }
    QueueGameCenterCall([held = ScriptingObjectPtr(callback)] { CallCallbackOnly("TriggerUsersCallbackWrapper", held); });
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions(ScriptingObject* callback)
{
    const std::vector<GameKitAchievementDescription> descriptions = GetGameCenterKit().LoadAchievementDescriptions();
    CallInt("ClearAchievementDescriptions", static_cast<std::int32_t>(descriptions.size()));
    for (std::size_t i = 0; i < descriptions.size(); ++i)
    {
        const GameKitAchievementDescription& description = descriptions[i];
        ScriptingObjectPtr record = NewRecord("GcAchievementDescriptionData");
        if (record.Get() == nullptr)
            continue;
        SetText(record.Get(), "m_Identifier", description.identifier);
        SetText(record.Get(), "m_Title", description.title);
        SetText(record.Get(), "m_AchievedDescription", description.achievedDescription);
        SetText(record.Get(), "m_UnachievedDescription", description.unachievedDescription);
        SetValue(record.Get(), "m_IsHidden", static_cast<std::int32_t>(description.hidden));
        SetValue(record.Get(), "m_MaximumPoints", description.maximumPoints);
        ManagedInvocation invocation = PlatformMethod("SetAchievementDescription");
        invocation.AddObject(record.Get());
        invocation.AddInt(static_cast<std::int32_t>(i));
        InvokeWith(invocation);
    }
    QueueGameCenterCall(
        [held = ScriptingObjectPtr(callback)] { CallCallbackOnly("TriggerAchievementDescriptionCallback", held); });
}

void GameCenterPlatform_Internal_LoadAchievements(ScriptingObject* callback)
{
    ScriptingObjectPtr records = AchievementArray(GetGameCenterKit().LoadAchievements());
    ManagedInvocation invocation = PlatformMethod("AchievementCallbackWrapper");
    invocation.AddObject(records.Get());
    invocation.AddObject(callback);
    InvokeWith(invocation);
}

// Progress that does not move an achievement forward is not reported and answers false.
void GameCenterPlatform_Internal_ReportProgress(ScriptingObject* identifier, double percent, ScriptingObject* callback)
{
    GameCenterKit& kit = GetGameCenterKit();
    const std::string id = Utf8(identifier);
    for (const GameKitAchievement& achievement : kit.LoadAchievements())
        if (achievement.identifier == id && (achievement.percentComplete >= 100.0 || achievement.percentComplete >= percent))
        {
            QueueBool("ProgressCallbackWrapper", callback, false);
            return;
        }
    QueueBool("ProgressCallbackWrapper", callback, kit.ReportAchievement(id, percent, Now()));
}

void GameCenterPlatform_Internal_ReportScore(std::int64_t value, ScriptingObject* leaderboard, ScriptingObject* callback)
{
    QueueBool("ScoreCallbackWrapper", callback, GetGameCenterKit().ReportScore(Utf8(leaderboard), value, Now()));
}

void GameCenterPlatform_Internal_LoadScores(ScriptingObject* leaderboard, ScriptingObject* callback)
{
    GameKitLeaderboardQuery query;
    query.identifier = Utf8(leaderboard);
    query.firstRank = 1;
    query.rankCount = 1;
    query.timeScope = 2;
    const GameKitLeaderboardResult result = GetGameCenterKit().LoadScores(query, Now());
    ScriptingObjectPtr records = ScoreArray(result.scores);
    ManagedInvocation invocation = PlatformMethod("ScoreLoaderCallbackWrapper");
    invocation.AddObject(records.Get());
    invocation.AddObject(callback);
    InvokeWith(invocation);
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GetGameCenterKit().ShowScreen("achievements");
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GetGameCenterKit().ShowScreen("leaderboards");
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptingObject* leaderboard, std::int32_t timeScope)
{
    GetGameCenterKit().ShowScreen("leaderboard '" + Utf8(leaderboard) + "' (time scope " + std::to_string(timeScope) + ")");
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    const bool reset = GetGameCenterKit().ResetAchievements();
    QueueGameCenterCall([reset] {
        ManagedInvocation invocation = PlatformMethod("TriggerResetAchievementCallback");
        invocation.AddBool(reset);
        InvokeWith(invocation);
    });
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    s_ShowCompletionBanner = value;
}

// --- GcLeaderboard ---

// The native record of one leaderboard load, stored in the script object's first field.
struct LeaderboardHolder
{
    bool loading = false;
};

LeaderboardHolder* HolderOf(ScriptingObject* self)
{
    return self != nullptr ? ScriptingObjectFirstField<LeaderboardHolder*>(self) : nullptr;
}

void GcLeaderboard_Internal_LoadScores(ScriptingObject* self, ScriptingObject* identifier, std::int32_t firstRank,
                                       std::int32_t rankCount, ScriptingObject* playerIds, std::int32_t playerScope,
                                       std::int32_t timeScope, ScriptingObject* callback)
{
    if (self == nullptr)
        return;
    delete HolderOf(self);
    auto* holder = new LeaderboardHolder{true};
    SetScriptingObjectFirstField(self, holder);

    GameKitLeaderboardQuery query;
    query.identifier = Utf8(identifier);
    query.firstRank = firstRank;
    query.rankCount = rankCount;
    query.playerIds = Utf8Array(playerIds);
    // The local player has no friends here: a friends-only board holds the local player alone.
    if (playerScope == 1)
        query.playerIds = {kGameKitLocalPlayerId};
    query.timeScope = timeScope;
    GameCenterKit& kit = GetGameCenterKit();
    if (query.identifier.empty() || !kit.IsAuthenticated())
    {
        std::printf("Failed to load scores of leaderboard '%s'\n", query.identifier.c_str());
        holder->loading = false;
        QueueBool("LeaderboardCallbackWrapper", callback, false);
        return;
    }
    const GameKitLeaderboardResult result = kit.LoadScores(query, Now());
    for (std::size_t i = 0; i < result.scores.size(); ++i)
        std::printf("Nr %d: %s - %s - %lld\n", static_cast<int>(i), result.scores[i].playerId.c_str(),
                    result.scores[i].formattedValue.c_str(), static_cast<long long>(result.scores[i].date));
    ScriptingObjectPtr keep(self);
    CallOnObject(self, "SetScores", ScoreArray(result.scores).Get());
    if (result.hasLocalPlayerScore)
        CallOnObject(self, "SetLocalScore", ScoreRecord(result.localPlayerScore).Get());
    {
        ManagedInvocation invocation = ManagedInvocation::ForObjectAndName(self, "SetMaxRange");
        invocation.AddInt(static_cast<std::int32_t>(result.maxRange));
        InvokeWith(invocation);
    }
    {
        ManagedInvocation invocation = ManagedInvocation::ForObjectAndName(self, "SetTitle");
        invocation.AddString(result.title.c_str());
        InvokeWith(invocation);
    }
    if (LeaderboardHolder* current = HolderOf(self))
        current->loading = false;
    QueueBool("LeaderboardCallbackWrapper", callback, true);
}

bool GcLeaderboard_Loading(ScriptingObject* self)
{
    const LeaderboardHolder* holder = HolderOf(self);
    return holder != nullptr && holder->loading;
}

void GcLeaderboard_Dispose(ScriptingObject* self)
{
    delete HolderOf(self);
    SetScriptingObjectFirstField<LeaderboardHolder*>(self, nullptr);
}
} // namespace

bool GameCenterShowsCompletionBanner()
{
    return s_ShowCompletionBanner;
}

#define VELTA_GAMECENTER_CALL(scriptClass, name, function) \
    VELTA_INTERNAL_CALL("SocialPlatforms.GameCenter." scriptClass, name, function)

void RegisterGameCenterInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_Authenticate", GameCenterPlatform_Internal_Authenticate),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_Authenticated", GameCenterPlatform_Internal_Authenticated),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_UserName", GameCenterPlatform_Internal_UserName),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_UserID", GameCenterPlatform_Internal_UserID),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_Underage", GameCenterPlatform_Internal_Underage),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_UserImage", GameCenterPlatform_Internal_UserImage),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_LoadFriends", GameCenterPlatform_Internal_LoadFriends),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_LoadUsers", GameCenterPlatform_Internal_LoadUsers),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_LoadAchievementDescriptions",
                              GameCenterPlatform_Internal_LoadAchievementDescriptions),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_LoadAchievements",
                              GameCenterPlatform_Internal_LoadAchievements),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ReportProgress", GameCenterPlatform_Internal_ReportProgress),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ReportScore", GameCenterPlatform_Internal_ReportScore),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_LoadScores", GameCenterPlatform_Internal_LoadScores),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ShowAchievementsUI",
                              GameCenterPlatform_Internal_ShowAchievementsUI),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ShowLeaderboardUI",
                              GameCenterPlatform_Internal_ShowLeaderboardUI),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ShowSpecificLeaderboardUI",
                              GameCenterPlatform_Internal_ShowSpecificLeaderboardUI),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ResetAllAchievements",
                              GameCenterPlatform_Internal_ResetAllAchievements),
        VELTA_GAMECENTER_CALL("GameCenterPlatform", "Internal_ShowDefaultAchievementBanner",
                              GameCenterPlatform_Internal_ShowDefaultAchievementBanner),
        VELTA_GAMECENTER_CALL("GcLeaderboard", "Internal_LoadScores", GcLeaderboard_Internal_LoadScores),
        VELTA_GAMECENTER_CALL("GcLeaderboard", "Loading", GcLeaderboard_Loading),
        VELTA_GAMECENTER_CALL("GcLeaderboard", "Dispose", GcLeaderboard_Dispose),
    };
    ScriptingAddInternalCalls(kCalls);
}
