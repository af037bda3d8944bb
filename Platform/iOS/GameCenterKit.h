#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The social gaming service that this machine offers in place of the device's: one local player
// who signs in at once with a fixed identity, and achievements, their descriptions and scores
// kept in "gamecenter.json" under the application data folder (readable by its owner only), so
// the same answers come on every run. The service's screens are log lines.

struct GameKitAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    // Seconds since 1970-01-01 00:00:00 UTC.
    std::int64_t lastReportedDate = 0;
};

struct GameKitAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    std::int32_t maximumPoints = 0;
};

struct GameKitScore
{
    std::string leaderboardIdentifier;
    std::int64_t value = 0;
    std::int64_t date = 0;
    std::string formattedValue;
    std::string playerId;
    std::int32_t rank = 0;
};

struct GameKitLeaderboardQuery
{
    std::string identifier;
    // 1-based rank of the first score and the number wanted.
    std::int32_t firstRank = 1;
    std::int32_t rankCount = 10;
    // Player ids to keep; empty keeps every player.
    std::vector<std::string> playerIds;
    // 0 today, 1 this week, 2 all time.
    std::int32_t timeScope = 2;
};

struct GameKitLeaderboardResult
{
    std::vector<GameKitScore> scores;
    bool hasLocalPlayerScore = false;
    GameKitScore localPlayerScore;
    // The number of scores on the board within the time scope.
    std::uint32_t maxRange = 0;
    std::string title;
};

// The launch option that makes sign-in fail, as on a device whose player cancels it.
inline constexpr const char* kGameCenterFailAuthenticationOption = "-gamecenter-fail-authentication";

inline constexpr const char* kGameKitLocalPlayerId = "G:1000000001";
inline constexpr const char* kGameKitLocalPlayerAlias = "Local Player";

class GameCenterKit
{
public:
    // The store is read from the data folder on first need; a store that does not parse is
    // replaced by an empty one with a warning.
    explicit GameCenterKit(std::string dataFolder);

    // True on success; on failure `error` receives the reason.
    bool Authenticate(std::string* error);
    bool IsAuthenticated() const { return m_Authenticated; }

    std::vector<GameKitAchievement> LoadAchievements();
    std::vector<GameKitAchievementDescription> LoadAchievementDescriptions();
    // Stores the progress (percent clamped to 0..100; 100 completes the achievement). False
    // when not signed in or the identifier is empty.
    bool ReportAchievement(const std::string& identifier, double percent, std::int64_t now);
    bool ResetAchievements();
    // The best score per player is kept for each leaderboard; false when not signed in or the
    // leaderboard identifier is empty.
    bool ReportScore(const std::string& leaderboard, std::int64_t value, std::int64_t now);
    // The scores in rank order (highest value first) within the query's range.
    GameKitLeaderboardResult LoadScores(const GameKitLeaderboardQuery& query, std::int64_t now);

    // The service's screens; each shows as one log line.
    void ShowScreen(const std::string& screen);

    std::string StorePath() const;

private:
    void EnsureLoaded();
    void Save() const;

    std::string m_DataFolder;
    bool m_Loaded = false;
    bool m_Authenticated = false;
    std::vector<GameKitAchievement> m_Achievements;
    std::vector<GameKitAchievementDescription> m_Descriptions;
    std::vector<GameKitScore> m_Scores;
};

// The process-wide service over the application data folder.
GameCenterKit& GetGameCenterKit();
// Drops the process-wide service, so the next use reads the store again (a restart).
void ResetGameCenterKit();
