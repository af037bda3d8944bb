#include "Platform/iOS/GameCenterKit.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string Text(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString())
        return {};
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

bool Flag(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsBool() && found->value.GetBool();
}

std::int64_t Integer(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsInt64() ? found->value.GetInt64() : 0;
}

double Number(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsNumber() ? found->value.GetDouble() : 0.0;
}

const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsArray() ? &found->value : nullptr;
}

void Key(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

std::unique_ptr<GameCenterKit>& Instance()
{
    static std::unique_ptr<GameCenterKit> kit;
    return kit;
}
} // namespace

GameCenterKit::GameCenterKit(std::string dataFolder) : m_DataFolder(std::move(dataFolder)) {}

std::string GameCenterKit::StorePath() const
{
    return m_DataFolder + "/gamecenter.json";
}

bool GameCenterKit::Authenticate(std::string* error)
{
    if (HasCommandLineArgument(kGameCenterFailAuthenticationOption + 1))
    {
        m_Authenticated = false;
        if (error != nullptr)
            *error = "The requested operation has been cancelled.";
        std::printf("Game Center: sign-in cancelled\n");
        return false;
    }
    m_Authenticated = true;
    std::printf("Game Center: signed in as %s (%s)\n", kGameKitLocalPlayerAlias, kGameKitLocalPlayerId);
    return true;
}

void GameCenterKit::EnsureLoaded()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    std::ifstream in(StorePath(), std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    const std::string contents = text.str();
    rapidjson::Document document;
    document.Parse(contents.c_str(), contents.size());
    if (document.HasParseError() || !document.IsObject())
    {
        std::fprintf(stderr, "Warning: the Game Center store '%s' could not be read; it is replaced by an empty one\n",
                     StorePath().c_str());
        Save();
        return;
    }
    if (const rapidjson::Value* list = ArrayMember(document, "achievements"))
        for (const rapidjson::Value& entry : list->GetArray())
        {
            if (!entry.IsObject() || Text(entry, "identifier").empty())
                continue;
            GameKitAchievement achievement;
            achievement.identifier = Text(entry, "identifier");
            achievement.percentComplete = std::clamp(Number(entry, "percent"), 0.0, 100.0);
            achievement.completed = achievement.percentComplete >= 100.0;
            achievement.hidden = Flag(entry, "hidden");
            achievement.lastReportedDate = Integer(entry, "date");
            m_Achievements.push_back(std::move(achievement));
        }
    if (const rapidjson::Value* list = ArrayMember(document, "descriptions"))
        for (const rapidjson::Value& entry : list->GetArray())
        {
            if (!entry.IsObject() || Text(entry, "identifier").empty())
                continue;
            GameKitAchievementDescription description;
            description.identifier = Text(entry, "identifier");
            description.title = Text(entry, "title");
            description.achievedDescription = Text(entry, "achieved");
            description.unachievedDescription = Text(entry, "unachieved");
            description.hidden = Flag(entry, "hidden");
            description.maximumPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(Integer(entry, "points"), 0, 1000));
            m_Descriptions.push_back(std::move(description));
        }
    if (const rapidjson::Value* list = ArrayMember(document, "scores"))
        for (const rapidjson::Value& entry : list->GetArray())
        {
            if (!entry.IsObject() || Text(entry, "leaderboard").empty())
                continue;
            GameKitScore score;
            score.leaderboardIdentifier = Text(entry, "leaderboard");
            score.value = Integer(entry, "value");
            score.date = Integer(entry, "date");
            score.playerId = Text(entry, "player");
            if (score.playerId.empty())
                score.playerId = kGameKitLocalPlayerId;
            m_Scores.push_back(std::move(score));
        }
}

void GameCenterKit::Save() const
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("achievements");
    writer.StartArray();
    for (const GameKitAchievement& achievement : m_Achievements)
    {
        writer.StartObject();
        Key(writer, "identifier", achievement.identifier);
        writer.Key("percent");
        writer.Double(achievement.percentComplete);
        writer.Key("hidden");
        writer.Bool(achievement.hidden);
        writer.Key("date");
        writer.Int64(achievement.lastReportedDate);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("descriptions");
    writer.StartArray();
    for (const GameKitAchievementDescription& description : m_Descriptions)
    {
        writer.StartObject();
        Key(writer, "identifier", description.identifier);
        Key(writer, "title", description.title);
        Key(writer, "achieved", description.achievedDescription);
        Key(writer, "unachieved", description.unachievedDescription);
        writer.Key("hidden");
        writer.Bool(description.hidden);
        writer.Key("points");
        writer.Int(description.maximumPoints);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("scores");
    writer.StartArray();
    for (const GameKitScore& score : m_Scores)
    {
        writer.StartObject();
        Key(writer, "leaderboard", score.leaderboardIdentifier);
        writer.Key("value");
        writer.Int64(score.value);
        writer.Key("date");
        writer.Int64(score.date);
        Key(writer, "player", score.playerId);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();

    if (!CreateFolderWithParents(m_DataFolder))
        return;
    const std::string path = StorePath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        ::chmod(temporary.c_str(), 0600);
        out.write(buffer.GetString(), std::streamsize(buffer.GetSize()));
        if (!out)
            return;
    }
    ::chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), path.c_str());
}

std::vector<GameKitAchievement> GameCenterKit::LoadAchievements()
{
    EnsureLoaded();
    return m_Achievements;
}

std::vector<GameKitAchievementDescription> GameCenterKit::LoadAchievementDescriptions()
{
    EnsureLoaded();
    return m_Descriptions;
}

bool GameCenterKit::ReportAchievement(const std::string& identifier, double percent, std::int64_t now)
{
    if (!m_Authenticated || identifier.empty() || percent != percent)
        return false;
    EnsureLoaded();
    percent = std::clamp(percent, 0.0, 100.0);
    auto found = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                              [&](const GameKitAchievement& a) { return a.identifier == identifier; });
    if (found == m_Achievements.end())
    {
        m_Achievements.push_back(GameKitAchievement{identifier});
        found = m_Achievements.end() - 1;
    }
    found->percentComplete = percent;
    found->completed = percent >= 100.0;
    found->lastReportedDate = now;
    Save();
    return true;
}

bool GameCenterKit::ResetAchievements()
{
    if (!m_Authenticated)
        return false;
    EnsureLoaded();
    m_Achievements.clear();
    Save();
    return true;
}

bool GameCenterKit::ReportScore(const std::string& leaderboard, std::int64_t value, std::int64_t now)
{
    if (!m_Authenticated || leaderboard.empty())
        return false;
    EnsureLoaded();
    auto found = std::find_if(m_Scores.begin(), m_Scores.end(), [&](const GameKitScore& s) {
        return s.leaderboardIdentifier == leaderboard && s.playerId == kGameKitLocalPlayerId;
    });
    if (found == m_Scores.end())
        m_Scores.push_back(GameKitScore{leaderboard, value, now, {}, kGameKitLocalPlayerId, 0});
    else if (value > found->value)
    {
        found->value = value;
        found->date = now;
    }
    Save();
    return true;
}

GameKitLeaderboardResult GameCenterKit::LoadScores(const GameKitLeaderboardQuery& query, std::int64_t now)
{
    EnsureLoaded();
    GameKitLeaderboardResult result;
    result.title = query.identifier;
    if (!m_Authenticated)
        return result;
    const std::int64_t since = query.timeScope == 0 ? now - 86400 : query.timeScope == 1 ? now - 7 * 86400 : INT64_MIN;
    std::vector<GameKitScore> board;
    for (const GameKitScore& score : m_Scores)
        if (score.leaderboardIdentifier == query.identifier && score.date >= since)
            board.push_back(score);
    std::stable_sort(board.begin(), board.end(),
                     [](const GameKitScore& a, const GameKitScore& b) { return a.value > b.value; });
    for (std::size_t i = 0; i < board.size(); ++i)
    {
        board[i].rank = static_cast<std::int32_t>(i + 1);
        board[i].formattedValue = std::to_string(board[i].value);
        if (board[i].playerId == kGameKitLocalPlayerId)
        {
            result.hasLocalPlayerScore = true;
            result.localPlayerScore = board[i];
        }
    }
    result.maxRange = static_cast<std::uint32_t>(board.size());
    const std::int64_t first = std::max<std::int64_t>(query.firstRank, 1);
    const std::int64_t count = std::max<std::int64_t>(query.rankCount, 0);
    for (const GameKitScore& score : board)
    {
        if (score.rank < first || score.rank >= first + count)
            continue;
        if (!query.playerIds.empty() &&
            std::find(query.playerIds.begin(), query.playerIds.end(), score.playerId) == query.playerIds.end())
            continue;
        result.scores.push_back(score);
    }
    return result;
}

void GameCenterKit::ShowScreen(const std::string& screen)
{
    std::printf("Game Center: showing the %s screen\n", screen.c_str());
}

GameCenterKit& GetGameCenterKit()
{
    std::unique_ptr<GameCenterKit>& kit = Instance();
    if (!kit)
        kit = std::make_unique<GameCenterKit>(ApplicationDataFolder());
    return *kit;
}

void ResetGameCenterKit()
{
    Instance().reset();
}
