#pragma once

#include "ScriptApi/VeltaEngine/SocialPlatforms/Social.h"

#include "Platform/Quenix/List.h"

namespace VeltaEngine::SocialPlatforms::GameCenter
{
// The records that the native Game Center layer fills; reference types here, so that the
// native side writes their fields by name.
class GcUserProfileData : public Quenix::Object
{
    QUENIX_CLASS(GcUserProfileData, Quenix::Object);

public:
    Quenix::Ref<SocialUser> ToUserProfile();
    // Stores the profile at `number` of the array; a number outside it is logged and ignored.
    void AddToArray(Quenix::Array<Quenix::Ref<SocialUser>>& array, std::int32_t number);

    Quenix::String alias;
    Quenix::String playerID;
    std::int32_t friendFlag = 0;
    Quenix::Ref<Quenix::Object> image;
};

class GcAchievementData : public Quenix::Object
{
    QUENIX_CLASS(GcAchievementData, Quenix::Object);

public:
    Quenix::Ref<SocialAchievement> ToAchievement();

    Quenix::String m_Identifier;
    double m_PercentComplete = 0.0;
    std::int32_t m_IsCompleted = 0;
    std::int32_t m_IsHidden = 0;
    std::int32_t m_LastReportedDate = 0;
};

class GcAchievementDescriptionData : public Quenix::Object
{
    QUENIX_CLASS(GcAchievementDescriptionData, Quenix::Object);

public:
    Quenix::Ref<SocialAchievementInfo> ToAchievementInfo();

    Quenix::String m_Identifier;
    Quenix::String m_Title;
    Quenix::Ref<Quenix::Object> m_Image;
    Quenix::String m_AchievedDescription;
    Quenix::String m_UnachievedDescription;
    std::int32_t m_IsHidden = 0;
    std::int32_t m_MaximumPoints = 0;
};

class GcScoreData : public Quenix::Object
{
    QUENIX_CLASS(GcScoreData, Quenix::Object);

public:
    Quenix::Ref<SocialScore> ToScore();

    Quenix::String m_LeaderboardIdentifier;
    std::uint32_t m_ValueLowBits = 0;
    std::int32_t m_ValueHighBits = 0;
    std::int32_t m_DateSeconds = 0;
    Quenix::String m_FormattedValue;
    Quenix::String m_PlayerID;
    std::int32_t m_Rank = 0;
};

// One leaderboard load in progress: the native request and the leaderboard it fills.
class GcLeaderboard : public Quenix::Object
{
    QUENIX_CLASS(GcLeaderboard, Quenix::Object);

public:
    GcLeaderboard() = default;
    explicit GcLeaderboard(const Quenix::Ref<SocialLeaderboard>& board) : m_GenericLeaderboard(board) {}
    // The finalizer releases the native request.
    ~GcLeaderboard() override;

    bool Contains(const Quenix::Ref<SocialLeaderboard>& board) { return m_GenericLeaderboard.Get() == board.Get(); }
    void SetScores(const Quenix::Array<Quenix::Ref<GcScoreData>>& records);
    void SetLocalScore(const Quenix::Ref<GcScoreData>& record);
    void SetMaxRange(std::uint32_t maxRange);
    void SetTitle(const Quenix::String& title);
    void Internal_LoadScores(const Quenix::String& id, std::int32_t first, std::int32_t count,
                             const Quenix::Array<Quenix::String>& ids, std::int32_t playerScope,
                             std::int32_t timeScope, const Quenix::Delegate<void(bool)>& callback);
    bool Loading();
    void Dispose();

    std::intptr_t nativeLeaderboard = 0;
    Quenix::Ref<SocialLeaderboard> m_GenericLeaderboard;
};

class GameCenterPlatform : public Quenix::Object
{
    QUENIX_CLASS(GameCenterPlatform, Quenix::Object);

public:
    using BoolCallback = Quenix::Delegate<void(bool)>;
    using AuthenticateCallback = Quenix::Delegate<void(bool, Quenix::String)>;
    using UsersCallback = Quenix::Delegate<void(Quenix::Array<Quenix::Ref<SocialUser>>)>;
    using AchievementsCallback = Quenix::Delegate<void(Quenix::Array<Quenix::Ref<SocialAchievement>>)>;
    using DescriptionsCallback = Quenix::Delegate<void(Quenix::Array<Quenix::Ref<SocialAchievementInfo>>)>;
    using ScoresCallback = Quenix::Delegate<void(Quenix::Array<Quenix::Ref<SocialScore>>)>;

    // The service operations.
    Quenix::Ref<SocialLocalUser> get_localUser();
    void Authenticate(const Quenix::Ref<SocialLocalUser>& user, const AuthenticateCallback& callback);
    void Authenticate(const Quenix::Ref<SocialLocalUser>& user, const BoolCallback& callback);
    void LoadFriends(const Quenix::Ref<SocialLocalUser>& user, const BoolCallback& callback);
    void LoadUsers(const Quenix::Array<Quenix::String>& ids, const UsersCallback& callback);
    void LoadAchievementDescriptions(const DescriptionsCallback& callback);
    void LoadAchievements(const AchievementsCallback& callback);
    void ReportProgress(const Quenix::String& id, double percent, const BoolCallback& callback);
    void ReportScore(std::int64_t score, const Quenix::String& board, const BoolCallback& callback);
    void LoadScores(const Quenix::String& board, const ScoresCallback& callback);
    void LoadScores(const Quenix::Ref<SocialLeaderboard>& board, const BoolCallback& callback);
    bool GetLoading(const Quenix::Ref<SocialLeaderboard>& board);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    static void ShowSpecificLeaderboardUI(const Quenix::String& id, LeaderboardTimeScope scope);
    static void ShowDefaultAchievementBanner(bool value);
    static void ResetAllAchievements(const BoolCallback& callback);
    Quenix::Ref<SocialAchievement> CreateAchievement();
    Quenix::Ref<SocialLeaderboard> CreateLeaderboard();

    // The result methods that the native layer calls by name.
    static void AuthenticateCallbackWrapper(std::int32_t result, const Quenix::String& error);
    static void PopulateLocalUser();
    static void ClearFriends(std::int32_t size);
    static void ClearUsers(std::int32_t size);
    static void SetFriends(const Quenix::Ref<GcUserProfileData>& record, std::int32_t number);
    static void SetUser(const Quenix::Ref<GcUserProfileData>& record, std::int32_t number);
    static void SetFriendImage(const Quenix::Ref<Quenix::Object>& texture, std::int32_t number);
    static void SetUserImage(const Quenix::Ref<Quenix::Object>& texture, std::int32_t number);
    static void SafeSetUserImage(Quenix::Array<Quenix::Ref<SocialUser>>& array, const Quenix::Ref<Quenix::Object>& texture,
                                 std::int32_t number);
    static void SetAchievementDescriptionImage(const Quenix::Ref<Quenix::Object>& texture, std::int32_t number);
    static void TriggerFriendsCallbackWrapper(const BoolCallback& callback, std::int32_t result);
    static void TriggerUsersCallbackWrapper(const UsersCallback& callback);
    static void ClearAchievementDescriptions(std::int32_t size);
    static void SetAchievementDescription(const Quenix::Ref<GcAchievementDescriptionData>& record, std::int32_t number);
    static void TriggerAchievementDescriptionCallback(const DescriptionsCallback& callback);
    static void AchievementCallbackWrapper(const Quenix::Array<Quenix::Ref<GcAchievementData>>& records,
                                           const AchievementsCallback& callback);
    static void ProgressCallbackWrapper(const BoolCallback& callback, bool success);
    static void ScoreCallbackWrapper(const BoolCallback& callback, bool success);
    static void LeaderboardCallbackWrapper(const BoolCallback& callback, bool success);
    static void ScoreLoaderCallbackWrapper(const Quenix::Array<Quenix::Ref<GcScoreData>>& records,
                                           const ScoresCallback& callback);
    static void TriggerResetAchievementCallback(bool result);

    static inline AuthenticateCallback pendingAuthenticate;
    static inline Quenix::Array<Quenix::Ref<SocialAchievementInfo>> achievementInfoCache;
    static inline Quenix::Array<Quenix::Ref<SocialUser>> friendsBuffer;
    static inline Quenix::Array<Quenix::Ref<SocialUser>> usersBuffer;
    static inline BoolCallback pendingReset;
    static inline Quenix::Ref<SocialLocalUser> localUserRecord;
    static inline Quenix::List<Quenix::Ref<GcLeaderboard>> loadingBoards;

private:
    static Quenix::Ref<SocialLocalUser> LocalUser();
    static bool VerifyAuthentication();
};

} // namespace VeltaEngine::SocialPlatforms::GameCenter
