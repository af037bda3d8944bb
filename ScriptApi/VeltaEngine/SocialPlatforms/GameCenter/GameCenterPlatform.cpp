#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine::SocialPlatforms::GameCenter
{
using namespace Quenix::Literals;
using Quenix::Array;
using Quenix::Ref;
using Quenix::String;

namespace
{
String AsString(const Ref<Quenix::Object>& text)
{
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

std::int64_t ScoreValue(const GcScoreData& record)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(record.m_ValueLowBits) |
                                     (static_cast<std::uint64_t>(static_cast<std::uint32_t>(record.m_ValueHighBits)) << 32));
}

Array<Ref<SocialScore>> ToScores(const Array<Ref<GcScoreData>>& records)
{
    const std::int32_t count = records.Length(); // a null array raises here
    Array<Ref<SocialScore>> scores = Array<Ref<SocialScore>>::New(count);
    for (std::int32_t i = 0; i < count; ++i)
        scores[i] = records[i].Get() != nullptr ? records[i]->ToScore() : Ref<SocialScore>(nullptr);
    return scores;
}

} // namespace

Ref<SocialUser> GcUserProfileData::ToUserProfile()
{
    return Quenix::New<SocialUser>(alias, playerID, friendFlag == 1, SocialUserState::Offline, image);
}

void GcUserProfileData::AddToArray(Array<Ref<SocialUser>>& array, std::int32_t number)
{
    if (number >= 0 && number < array.Length()) // a null array raises here
        array[number] = ToUserProfile();
    else
        Debug::Log("Index number out of bounds when setting user data"_qs);
}

Ref<SocialAchievement> GcAchievementData::ToAchievement()
{
    return Quenix::New<SocialAchievement>(m_Identifier, m_PercentComplete, m_IsCompleted != 0, m_IsHidden != 0,
                                          static_cast<std::int64_t>(m_LastReportedDate));
}

Ref<SocialAchievementInfo> GcAchievementDescriptionData::ToAchievementInfo()
{
    return Quenix::New<SocialAchievementInfo>(m_Identifier, m_Title, m_Image, m_AchievedDescription,
                                              m_UnachievedDescription, m_IsHidden != 0, m_MaximumPoints);
}

Ref<SocialScore> GcScoreData::ToScore()
{
    return Quenix::New<SocialScore>(m_LeaderboardIdentifier, ScoreValue(*this), m_PlayerID,
                                    static_cast<std::int64_t>(m_DateSeconds), m_FormattedValue, m_Rank);
}

GcLeaderboard::~GcLeaderboard()
{
    // A destructor cannot raise: a failure of the release ends here.
    try
    {
        Dispose();
    }
    catch (...)
    {
    }
}

void GcLeaderboard::SetScores(const Array<Ref<GcScoreData>>& records)
{
    if (m_GenericLeaderboard.Get() != nullptr)
        m_GenericLeaderboard->SetScores(ToScores(records));
}

void GcLeaderboard::SetLocalScore(const Ref<GcScoreData>& record)
{
    if (m_GenericLeaderboard.Get() != nullptr)
        m_GenericLeaderboard->SetLocalScore(record->ToScore());
}

void GcLeaderboard::SetMaxRange(std::uint32_t maxRange)
{
    if (m_GenericLeaderboard.Get() != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(const String& title)
{
    if (m_GenericLeaderboard.Get() != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(const String& id, std::int32_t first, std::int32_t count,
                                        const Array<String>& ids, std::int32_t playerScope, std::int32_t timeScope,
                                        const Quenix::Delegate<void(bool)>& callback)
{
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,System.String[],System.Int32,System.Int32,System.Object)",
                 void(Quenix::Object*, Quenix::Object*, std::int32_t, std::int32_t, Quenix::Object*, std::int32_t,
                      std::int32_t, Quenix::Object*)>::Invoke(this, id.Get(), first, count, ids.Get(), playerScope,
                                                               timeScope, callback.Get());
}

bool GcLeaderboard::Loading()
{
    return InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()", bool(Quenix::Object*)>::Invoke(this);
}

void GcLeaderboard::Dispose()
{
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()", void(Quenix::Object*)>::Invoke(this);
}

// --- the service ---

Ref<SocialLocalUser> GameCenterPlatform::LocalUser()
{
    if (localUserRecord.Get() == nullptr)
        localUserRecord = Quenix::New<SocialLocalUser>();
    if (InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()", bool()>::Invoke() &&
        localUserRecord->get_id() == "0"_qs)
        PopulateLocalUser();
    return localUserRecord;
}

bool GameCenterPlatform::VerifyAuthentication()
{
    if (LocalUser()->get_authenticated())
        return true;
    Debug::Log("Must authenticate first"_qs);
    return false;
}

Ref<SocialLocalUser> GameCenterPlatform::get_localUser()
{
    return LocalUser();
}

void GameCenterPlatform::Authenticate(const Ref<SocialLocalUser>&, const AuthenticateCallback& callback)
{
    pendingAuthenticate = callback;
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()", void()>::Invoke();
}

void GameCenterPlatform::Authenticate(const Ref<SocialLocalUser>& user, const BoolCallback& callback)
{
    const BoolCallback inner = callback;
    Authenticate(user, AuthenticateCallback::From([inner](bool success, String) {
        if (inner)
            inner(success);
    }));
}

void GameCenterPlatform::LoadFriends(const Ref<SocialLocalUser>&, const BoolCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(false);
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends(System.Object)",
                 void(Quenix::Object*)>::Invoke(callback.Get());
}

void GameCenterPlatform::LoadUsers(const Array<String>& ids, const UsersCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(Array<Ref<SocialUser>>::New(0));
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers(System.String[],System.Object)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(ids.Get(), callback.Get());
}

void GameCenterPlatform::LoadAchievementDescriptions(const DescriptionsCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(Array<Ref<SocialAchievementInfo>>::New(0));
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions(System.Object)",
                 void(Quenix::Object*)>::Invoke(callback.Get());
}

void GameCenterPlatform::LoadAchievements(const AchievementsCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(Array<Ref<SocialAchievement>>::New(0));
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements(System.Object)",
                 void(Quenix::Object*)>::Invoke(callback.Get());
}

void GameCenterPlatform::ReportProgress(const String& id, double percent, const BoolCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(false);
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress(System.String,System.Double,System.Object)",
                 void(Quenix::Object*, double, Quenix::Object*)>::Invoke(id.Get(), percent, callback.Get());
}

void GameCenterPlatform::ReportScore(std::int64_t score, const String& board, const BoolCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(false);
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore(System.Int64,System.String,System.Object)",
                 void(std::int64_t, Quenix::Object*, Quenix::Object*)>::Invoke(score, board.Get(), callback.Get());
}

void GameCenterPlatform::LoadScores(const String& board, const ScoresCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(Array<Ref<SocialScore>>::New(0));
        return;
    }
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores(System.String,System.Object)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(board.Get(), callback.Get());
}

void GameCenterPlatform::LoadScores(const Ref<SocialLeaderboard>& board, const BoolCallback& callback)
{
    if (!VerifyAuthentication())
    {
        if (callback)
            callback(false);
        return;
    }
    if (board.Get() == nullptr)
        Quenix::Throw<System::ArgumentNullException>("board"_qs);
    if (loadingBoards.IsNull())
        loadingBoards = Quenix::List<Ref<GcLeaderboard>>::New();
    Ref<GcLeaderboard> load = Quenix::New<GcLeaderboard>(board);
    loadingBoards.Add(load);
    const ScoreRange range = board->get_range();
    // An empty filter goes as none.
    const Array<String> filter =
        board->playerIDFilter.IsNull() || board->playerIDFilter.Length() == 0 ? Array<String>() : board->playerIDFilter;
    load->Internal_LoadScores(board->get_id(), range.firstRank, range.rankCount, filter,
                              static_cast<std::int32_t>(board->get_userScope()),
                              static_cast<std::int32_t>(board->get_timeScope()), callback);
}

bool GameCenterPlatform::GetLoading(const Ref<SocialLeaderboard>& board)
{
    if (!VerifyAuthentication() || loadingBoards.IsNull())
        return false;
    for (std::int32_t i = 0; i < loadingBoards.Count(); ++i)
    {
        const Ref<GcLeaderboard>& load = loadingBoards[i];
        if (load->Contains(board))
            return load->Loading();
    }
    return false;
}

void GameCenterPlatform::ShowAchievementsUI()
{
    if (VerifyAuthentication())
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()", void()>::Invoke();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (VerifyAuthentication())
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()", void()>::Invoke();
}

void GameCenterPlatform::ShowSpecificLeaderboardUI(const String& id, LeaderboardTimeScope scope)
{
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(id.Get(), static_cast<std::int32_t>(scope));
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner(System.Boolean)",
                 void(bool)>::Invoke(value);
}

void GameCenterPlatform::ResetAllAchievements(const BoolCallback& callback)
{
    pendingReset = callback;
    InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements()", void()>::Invoke();
}

Ref<SocialAchievement> GameCenterPlatform::CreateAchievement()
{
    return Quenix::New<SocialAchievement>();
}

Ref<SocialLeaderboard> GameCenterPlatform::CreateLeaderboard()
{
    return Quenix::New<SocialLeaderboard>();
}

// --- the result methods ---

void GameCenterPlatform::AuthenticateCallbackWrapper(std::int32_t result, const String& error)
{
    PopulateLocalUser();
    if (pendingAuthenticate)
    {
        const AuthenticateCallback callback = pendingAuthenticate;
        callback(result == 1, error);
        pendingAuthenticate = nullptr;
    }
}

void GameCenterPlatform::PopulateLocalUser()
{
    if (localUserRecord.Get() == nullptr)
        localUserRecord = Quenix::New<SocialLocalUser>();
    localUserRecord->SetAuthenticated(
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()", bool()>::Invoke());
    localUserRecord->SetUserName(AsString(
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()", Ref<Quenix::Object>()>::Invoke()));
    localUserRecord->SetUserID(AsString(
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()", Ref<Quenix::Object>()>::Invoke()));
    localUserRecord->SetUnderage(
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()", bool()>::Invoke());
    localUserRecord->SetImage(
        InternalCall<"VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()", Ref<Quenix::Object>()>::Invoke());
}

namespace
{
void SafeClearArray(Array<Ref<SocialUser>>& array, std::int32_t size)
{
    if (array.IsNull() || array.Length() != size)
        array = Array<Ref<SocialUser>>::New(size < 0 ? 0 : size);
}
} // namespace

void GameCenterPlatform::ClearFriends(std::int32_t size)
{
    SafeClearArray(friendsBuffer, size);
}

void GameCenterPlatform::ClearUsers(std::int32_t size)
{
    SafeClearArray(usersBuffer, size);
}

void GameCenterPlatform::SetFriends(const Ref<GcUserProfileData>& record, std::int32_t number)
{
    record->AddToArray(friendsBuffer, number);
}

void GameCenterPlatform::SetUser(const Ref<GcUserProfileData>& record, std::int32_t number)
{
    record->AddToArray(usersBuffer, number);
}

void GameCenterPlatform::SetFriendImage(const Ref<Quenix::Object>& texture, std::int32_t number)
{
    SafeSetUserImage(friendsBuffer, texture, number);
}

void GameCenterPlatform::SetUserImage(const Ref<Quenix::Object>& texture, std::int32_t number)
{
    SafeSetUserImage(usersBuffer, texture, number);
}

void GameCenterPlatform::SafeSetUserImage(Array<Ref<SocialUser>>& array, const Ref<Quenix::Object>& texture,
                                          std::int32_t number)
{
    if (number < 0 || number >= array.Length()) // a null array raises here
    {
        Debug::Log("Invalid texture when setting user image"_qs);
        Debug::Log("Index out of bounds when setting user image"_qs);
        return;
    }
    Ref<SocialUser> user = array[number];
    user->SetImage(texture); // an element never filled raises NullReferenceException
}

void GameCenterPlatform::SetAchievementDescriptionImage(const Ref<Quenix::Object>& texture, std::int32_t number)
{
    if (achievementInfoCache.IsNull() || number < 0 || number >= achievementInfoCache.Length())
    {
        Debug::Log("Achievement description number out of bounds when setting the image"_qs);
        return;
    }
    Ref<SocialAchievementInfo> info = achievementInfoCache[number];
    info->SetImage(texture);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(const BoolCallback& callback, std::int32_t result)
{
    if (!friendsBuffer.IsNull())
    {
        if (localUserRecord.Get() == nullptr)
            localUserRecord = Quenix::New<SocialLocalUser>();
        localUserRecord->SetFriends(friendsBuffer);
    }
    if (callback)
        callback(result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper(const UsersCallback& callback)
{
    if (callback)
        callback(usersBuffer);
}

void GameCenterPlatform::ClearAchievementDescriptions(std::int32_t size)
{
    if (achievementInfoCache.IsNull() || achievementInfoCache.Length() != size)
        achievementInfoCache = Array<Ref<SocialAchievementInfo>>::New(size < 0 ? 0 : size);
}

void GameCenterPlatform::SetAchievementDescription(const Ref<GcAchievementDescriptionData>& record, std::int32_t number)
{
    achievementInfoCache[number] = record->ToAchievementInfo();
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(const DescriptionsCallback& callback)
{
    if (!callback || achievementInfoCache.IsNull())
        return;
    if (achievementInfoCache.Length() == 0)
        Debug::Log("No achievement descriptions returned"_qs);
    callback(achievementInfoCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(const Array<Ref<GcAchievementData>>& records,
                                                    const AchievementsCallback& callback)
{
    if (!callback)
        return;
    if (records.Length() == 0)
        Debug::Log("No achievements returned"_qs);
    Array<Ref<SocialAchievement>> achievements = Array<Ref<SocialAchievement>>::New(records.Length());
    for (std::int32_t i = 0; i < records.Length(); ++i)
        achievements[i] = records[i]->ToAchievement();
    callback(achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(const BoolCallback& callback, bool success)
{
    if (callback)
        callback(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(const BoolCallback& callback, bool success)
{
    if (callback)
        callback(success);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(const BoolCallback& callback, bool success)
{
    if (callback)
        callback(success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(const Array<Ref<GcScoreData>>& records, const ScoresCallback& callback)
{
    if (callback)
        callback(ToScores(records));
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (pendingReset)
    {
        const BoolCallback callback = pendingReset;
        callback(result);
    }
}

// --- records ---

const Quenix::ClassInfo& GcUserProfileData::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GcUserProfileData::alias, "alias"),
        DescribeField(&GcUserProfileData::playerID, "playerID"),
        DescribeField(&GcUserProfileData::friendFlag, "friendFlag"),
        DescribeField(&GcUserProfileData::image, "image"),
    };
    static const ClassInfo info =
        DescribeClass<GcUserProfileData>("VeltaEngine.SocialPlatforms.GameCenter", "GcUserProfileData", fields);
    return info;
}

const Quenix::ClassInfo& GcAchievementData::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GcAchievementData::m_Identifier, "m_Identifier"),
        DescribeField(&GcAchievementData::m_PercentComplete, "m_PercentComplete"),
        DescribeField(&GcAchievementData::m_IsCompleted, "m_IsCompleted"),
        DescribeField(&GcAchievementData::m_IsHidden, "m_IsHidden"),
        DescribeField(&GcAchievementData::m_LastReportedDate, "m_LastReportedDate"),
    };
    static const ClassInfo info =
        DescribeClass<GcAchievementData>("VeltaEngine.SocialPlatforms.GameCenter", "GcAchievementData", fields);
    return info;
}

const Quenix::ClassInfo& GcAchievementDescriptionData::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GcAchievementDescriptionData::m_Identifier, "m_Identifier"),
        DescribeField(&GcAchievementDescriptionData::m_Title, "m_Title"),
        DescribeField(&GcAchievementDescriptionData::m_Image, "m_Image"),
        DescribeField(&GcAchievementDescriptionData::m_AchievedDescription, "m_AchievedDescription"),
        DescribeField(&GcAchievementDescriptionData::m_UnachievedDescription, "m_UnachievedDescription"),
        DescribeField(&GcAchievementDescriptionData::m_IsHidden, "m_IsHidden"),
        DescribeField(&GcAchievementDescriptionData::m_MaximumPoints, "m_MaximumPoints"),
    };
    static const ClassInfo info = DescribeClass<GcAchievementDescriptionData>(
        "VeltaEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", fields);
    return info;
}

const Quenix::ClassInfo& GcScoreData::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GcScoreData::m_LeaderboardIdentifier, "m_LeaderboardIdentifier"),
        DescribeField(&GcScoreData::m_ValueLowBits, "m_ValueLowBits"),
        DescribeField(&GcScoreData::m_ValueHighBits, "m_ValueHighBits"),
        DescribeField(&GcScoreData::m_DateSeconds, "m_DateSeconds"),
        DescribeField(&GcScoreData::m_FormattedValue, "m_FormattedValue"),
        DescribeField(&GcScoreData::m_PlayerID, "m_PlayerID"),
        DescribeField(&GcScoreData::m_Rank, "m_Rank"),
    };
    static const ClassInfo info =
        DescribeClass<GcScoreData>("VeltaEngine.SocialPlatforms.GameCenter", "GcScoreData", fields);
    return info;
}

const Quenix::ClassInfo& GcLeaderboard::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GcLeaderboard::nativeLeaderboard, "nativeLeaderboard", kFieldPrivate),
        DescribeField(&GcLeaderboard::m_GenericLeaderboard, "m_GenericLeaderboard", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GcLeaderboard::SetScores>("SetScores"),
        DescribeMethod<&GcLeaderboard::SetLocalScore>("SetLocalScore"),
        DescribeMethod<&GcLeaderboard::SetMaxRange>("SetMaxRange"),
        DescribeMethod<&GcLeaderboard::SetTitle>("SetTitle"),
        DescribeMethod<&GcLeaderboard::Loading>("Loading"),
        DescribeMethod<&GcLeaderboard::Dispose>("Dispose"),
    };
    static const ClassInfo info =
        DescribeClass<GcLeaderboard>("VeltaEngine.SocialPlatforms.GameCenter", "GcLeaderboard", fields, methods);
    return info;
}

const Quenix::ClassInfo& GameCenterPlatform::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&GameCenterPlatform::pendingAuthenticate, "pendingAuthenticate", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::achievementInfoCache, "achievementInfoCache", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::friendsBuffer, "friendsBuffer", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::usersBuffer, "usersBuffer", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::pendingReset, "pendingReset", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::localUserRecord, "localUserRecord", kFieldPrivate),
        DescribeStaticField(&GameCenterPlatform::loadingBoards, "loadingBoards", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser"),
        DescribeMethod<&GameCenterPlatform::ClearFriends>("ClearFriends"),
        DescribeMethod<&GameCenterPlatform::ClearUsers>("ClearUsers"),
        DescribeMethod<&GameCenterPlatform::SetFriends>("SetFriends"),
        DescribeMethod<&GameCenterPlatform::SetUser>("SetUser"),
        DescribeMethod<&GameCenterPlatform::SetFriendImage>("SetFriendImage"),
        DescribeMethod<&GameCenterPlatform::SetUserImage>("SetUserImage"),
        DescribeMethod<&GameCenterPlatform::SafeSetUserImage>("SafeSetUserImage"),
        DescribeMethod<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage"),
        DescribeMethod<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions"),
        DescribeMethod<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription"),
        DescribeMethod<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback"),
        DescribeMethod<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper"),
        DescribeMethod<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback"),
        DescribeMethod<&GameCenterPlatform::get_localUser>("get_localUser"),
        DescribeMethod<&GameCenterPlatform::CreateAchievement>("CreateAchievement"),
        DescribeMethod<&GameCenterPlatform::CreateLeaderboard>("CreateLeaderboard"),
        DescribeMethod<&GameCenterPlatform::ShowSpecificLeaderboardUI>("ShowSpecificLeaderboardUI"),
        DescribeMethod<&GameCenterPlatform::ShowDefaultAchievementBanner>("ShowDefaultAchievementBanner"),
        DescribeMethod<&GameCenterPlatform::ResetAllAchievements>("ResetAllAchievements"),
    };
    static const ClassInfo info =
        DescribeClass<GameCenterPlatform>("VeltaEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", fields, methods);
    return info;
}
} // namespace VeltaEngine::SocialPlatforms::GameCenter
