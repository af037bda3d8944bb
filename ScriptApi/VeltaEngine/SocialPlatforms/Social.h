#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine::SocialPlatforms
{
namespace GameCenter
{
class GameCenterPlatform;
}

enum class SocialUserState : std::int32_t
{
    Online = 0,
    Away = 1,
    Busy = 2,
    Offline = 3,
    Playing = 4,
};
QUENIX_ENUM(SocialUserState);

enum class LeaderboardPlayerScope : std::int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
QUENIX_ENUM(LeaderboardPlayerScope);

enum class LeaderboardTimeScope : std::int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
QUENIX_ENUM(LeaderboardTimeScope);

struct ScoreRange
{
    QUENIX_STRUCT(ScoreRange);

public:
    ScoreRange() = default;
    ScoreRange(std::int32_t first, std::int32_t count) : firstRank(first), rankCount(count) {}
    std::int32_t firstRank = 0;
    std::int32_t rankCount = 0;
};

// Dates in this model are whole seconds since 1970-01-01 00:00:00.
class SocialUser : public Quenix::Object
{
    QUENIX_CLASS(SocialUser, Quenix::Object);

public:
    SocialUser();
    SocialUser(const Quenix::String& name, const Quenix::String& id, bool isFriend, SocialUserState state,
               const Quenix::Ref<Quenix::Object>& image);

    Quenix::String get_userName() { return userName; }
    Quenix::String get_id() { return userID; }
    bool get_isFriend() { return friendFlag; }
    SocialUserState get_state() { return presence; }
    Quenix::Ref<Quenix::Object> get_image() { return userImage; }
    void SetUserName(const Quenix::String& name) { userName = name; }
    void SetUserID(const Quenix::String& id) { userID = id; }
    void SetImage(const Quenix::Ref<Quenix::Object>& image) { userImage = image; }
    Quenix::String ToString() override;

    Quenix::String userName;
    Quenix::String userID;
    bool friendFlag = false;
    SocialUserState presence = SocialUserState::Offline;
    Quenix::Ref<Quenix::Object> userImage;
};

class SocialLocalUser : public SocialUser
{
    QUENIX_CLASS(SocialLocalUser, SocialUser);

public:
    SocialLocalUser();

    // Signs in through the active service.
    void Authenticate(const Quenix::Delegate<void(bool)>& callback);
    void Authenticate(const Quenix::Delegate<void(bool, Quenix::String)>& callback);
    bool get_authenticated() { return authenticated; }
    bool get_underage() { return underage; }
    Quenix::Array<Quenix::Ref<SocialUser>> get_friends() { return friends; }
    void SetFriends(const Quenix::Array<Quenix::Ref<SocialUser>>& list) { friends = list; }
    void SetAuthenticated(bool value) { authenticated = value; }
    void SetUnderage(bool value) { underage = value; }

    Quenix::Array<Quenix::Ref<SocialUser>> friends;
    bool authenticated = false;
    bool underage = false;
};

class SocialAchievement : public Quenix::Object
{
    QUENIX_CLASS(SocialAchievement, Quenix::Object);

public:
    SocialAchievement();
    SocialAchievement(const Quenix::String& id, double percent);
    SocialAchievement(const Quenix::String& id, double percent, bool completed, bool hidden, std::int64_t date);

    Quenix::String get_id() { return identifier; }
    void set_id(const Quenix::String& value) { identifier = value; }
    double get_percentCompleted() { return percentComplete; }
    void set_percentCompleted(double value) { percentComplete = value; }
    bool get_completed() { return isCompleted; }
    bool get_hidden() { return isHidden; }
    std::int64_t get_lastReportedDate() { return lastReportedDate; }
    // Reports the progress through the active service.
    void ReportProgress(const Quenix::Delegate<void(bool)>& callback);
    Quenix::String ToString() override;

    bool isCompleted = false;
    bool isHidden = false;
    std::int64_t lastReportedDate = 0;
    Quenix::String identifier;
    double percentComplete = 0.0;
};

class SocialAchievementInfo : public Quenix::Object
{
    QUENIX_CLASS(SocialAchievementInfo, Quenix::Object);

public:
    SocialAchievementInfo() = default;
    SocialAchievementInfo(const Quenix::String& id, const Quenix::String& titleText,
                          const Quenix::Ref<Quenix::Object>& picture, const Quenix::String& achieved,
                          const Quenix::String& unachieved, bool hidden, std::int32_t points);

    Quenix::String get_id() { return identifier; }
    void set_id(const Quenix::String& value) { identifier = value; }
    Quenix::String get_title() { return title; }
    Quenix::String get_achievedDescription() { return achievedDescription; }
    Quenix::String get_unachievedDescription() { return unachievedDescription; }
    bool get_hidden() { return isHidden; }
    std::int32_t get_points() { return maximumPoints; }
    Quenix::Ref<Quenix::Object> get_image() { return image; }
    void SetImage(const Quenix::Ref<Quenix::Object>& picture) { image = picture; }
    Quenix::String ToString() override;

    Quenix::String title;
    Quenix::Ref<Quenix::Object> image;
    Quenix::String achievedDescription;
    Quenix::String unachievedDescription;
    bool isHidden = false;
    std::int32_t maximumPoints = 0;
    Quenix::String identifier;
};

class SocialScore : public Quenix::Object
{
    QUENIX_CLASS(SocialScore, Quenix::Object);

public:
    SocialScore();
    SocialScore(const Quenix::String& leaderboard, std::int64_t score);
    SocialScore(const Quenix::String& leaderboard, std::int64_t score, const Quenix::String& player,
                std::int64_t when, const Quenix::String& formatted, std::int32_t position);

    Quenix::String get_leaderboardID() { return leaderboardIdentifier; }
    void set_leaderboardID(const Quenix::String& value) { leaderboardIdentifier = value; }
    std::int64_t get_value() { return value; }
    void set_value(std::int64_t score) { value = score; }
    Quenix::String get_userID() { return playerID; }
    Quenix::String get_formattedValue() { return formattedValue; }
    std::int32_t get_rank() { return rank; }
    std::int64_t get_date() { return date; }
    // Reports the score through the active service.
    void ReportScore(const Quenix::Delegate<void(bool)>& callback);
    Quenix::String ToString() override;

    std::int64_t date = 0;
    Quenix::String formattedValue;
    Quenix::String playerID;
    std::int32_t rank = -1;
    Quenix::String leaderboardIdentifier;
    std::int64_t value = 0;
};

class SocialLeaderboard : public Quenix::Object
{
    QUENIX_CLASS(SocialLeaderboard, Quenix::Object);

public:
    SocialLeaderboard();

    Quenix::String get_id() { return identifier; }
    void set_id(const Quenix::String& value) { identifier = value; }
    ScoreRange get_range() { return range; }
    void set_range(ScoreRange value) { range = value; }
    LeaderboardPlayerScope get_userScope() { return playerScope; }
    void set_userScope(LeaderboardPlayerScope value) { playerScope = value; }
    LeaderboardTimeScope get_timeScope() { return timeScope; }
    void set_timeScope(LeaderboardTimeScope value) { timeScope = value; }
    bool get_loading();
    Quenix::Ref<SocialScore> get_localUserScore() { return localPlayerScore; }
    std::uint32_t get_maxRange() { return maxRange; }
    Quenix::Array<Quenix::Ref<SocialScore>> get_scores() { return scores; }
    Quenix::String get_title() { return title; }
    void SetUserFilter(const Quenix::Array<Quenix::String>& ids) { playerIDFilter = ids; }
    // Loads the scores through the active service.
    void LoadScores(const Quenix::Delegate<void(bool)>& callback);
    void SetScores(const Quenix::Array<Quenix::Ref<SocialScore>>& list) { scores = list; }
    void SetLocalScore(const Quenix::Ref<SocialScore>& score) { localPlayerScore = score; }
    void SetMaxRange(std::uint32_t value) { maxRange = value; }
    void SetTitle(const Quenix::String& text) { title = text; }
    Quenix::String ToString() override;

    bool isLoading = false;
    Quenix::Ref<SocialScore> localPlayerScore;
    std::uint32_t maxRange = 0;
    Quenix::Array<Quenix::Ref<SocialScore>> scores;
    Quenix::String title;
    Quenix::Array<Quenix::String> playerIDFilter;
    Quenix::String identifier;
    LeaderboardPlayerScope playerScope = LeaderboardPlayerScope::Global;
    ScoreRange range{1, 10};
    LeaderboardTimeScope timeScope = LeaderboardTimeScope::AllTime;
};

// The active social service; the Game Center platform unless the game sets another.
class SocialServiceRegistry : public Quenix::Object
{
    QUENIX_CLASS(SocialServiceRegistry, Quenix::Object);

public:
    static Quenix::Ref<GameCenter::GameCenterPlatform> get_Instance();
    static void set_Instance(const Quenix::Ref<GameCenter::GameCenterPlatform>& service);

    static inline Quenix::Ref<GameCenter::GameCenterPlatform> activeService;
};

// The static facade over the active service.
class SocialFacade : public Quenix::Object
{
    QUENIX_CLASS(SocialFacade, Quenix::Object);

public:
    static Quenix::Ref<SocialLocalUser> get_localUser();
    static void ReportProgress(const Quenix::String& id, double percent, const Quenix::Delegate<void(bool)>& callback);
    static void ReportScore(std::int64_t score, const Quenix::String& board, const Quenix::Delegate<void(bool)>& callback);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
};
} // namespace VeltaEngine::SocialPlatforms
