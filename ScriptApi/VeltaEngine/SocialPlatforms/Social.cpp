#include "ScriptApi/VeltaEngine/SocialPlatforms/Social.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"

#include <ctime>

namespace VeltaEngine::SocialPlatforms
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;

namespace
{
String Flag(bool value)
{
    return value ? "True"_qs : "False"_qs;
}
} // namespace

SocialUser::SocialUser()
    : userName("unknown player"_qs), userID("0"_qs), userImage(Quenix::Ref<Quenix::Object>(nullptr))
{
}

SocialUser::SocialUser(const String& name, const String& id, bool isFriend, SocialUserState state,
                       const Ref<Quenix::Object>& image)
    : userName(name), userID(id), friendFlag(isFriend), presence(state), userImage(image)
{
}

String SocialUser::ToString()
{
    return String::Format("{0} - {1} - {2} - {3}"_qs, userID, userName, Flag(friendFlag),
                          static_cast<std::int32_t>(presence));
}

SocialLocalUser::SocialLocalUser() : friends(Quenix::Array<Ref<SocialUser>>::New(0)) {}

void SocialLocalUser::Authenticate(const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->Authenticate(Ref<SocialLocalUser>(this), callback);
}

void SocialLocalUser::Authenticate(const Quenix::Delegate<void(bool, String)>& callback)
{
    SocialServiceRegistry::get_Instance()->Authenticate(Ref<SocialLocalUser>(this), callback);
}

SocialAchievement::SocialAchievement() : SocialAchievement("unknown"_qs, 0.0) {}

SocialAchievement::SocialAchievement(const String& id, double percent) : identifier(id), percentComplete(percent) {}

SocialAchievement::SocialAchievement(const String& id, double percent, bool completed, bool hidden, std::int64_t date)
    : isCompleted(completed), isHidden(hidden), lastReportedDate(date), identifier(id), percentComplete(percent)
{
}

void SocialAchievement::ReportProgress(const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->ReportProgress(identifier, percentComplete, callback);
}

String SocialAchievement::ToString()
{
    return String::Format("{0} - {1} - {2} - {3} - {4}"_qs, identifier, percentComplete, Flag(isCompleted),
                          Flag(isHidden), lastReportedDate);
}

SocialAchievementInfo::SocialAchievementInfo(const String& id, const String& titleText, const Ref<Quenix::Object>& picture,
                                             const String& achieved, const String& unachieved, bool hidden,
                                             std::int32_t points)
    : title(titleText), image(picture), achievedDescription(achieved), unachievedDescription(unachieved),
      isHidden(hidden), maximumPoints(points), identifier(id)
{
}

String SocialAchievementInfo::ToString()
{
    return String::Format("{0} - {1} - {2} - {3} - {4} - {5}"_qs, identifier, title, achievedDescription,
                          unachievedDescription, maximumPoints, Flag(isHidden));
}

SocialScore::SocialScore() : SocialScore("unknown_leaderboard"_qs, 0) {}

SocialScore::SocialScore(const String& leaderboard, std::int64_t score)
    : SocialScore(leaderboard, score, "0"_qs, static_cast<std::int64_t>(std::time(nullptr)), ""_qs, -1)
{
}

SocialScore::SocialScore(const String& leaderboard, std::int64_t score, const String& player, std::int64_t when,
                         const String& formatted, std::int32_t position)
    : date(when), formattedValue(formatted), playerID(player), rank(position), leaderboardIdentifier(leaderboard),
      value(score)
{
}

void SocialScore::ReportScore(const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->ReportScore(value, leaderboardIdentifier, callback);
}

String SocialScore::ToString()
{
    return String::Format("rank {0}, value {1}, leaderboard {2}, player {3}, date {4}"_qs, rank, value,
                          leaderboardIdentifier, playerID, date);
}

SocialLeaderboard::SocialLeaderboard()
    : localPlayerScore(Quenix::New<SocialScore>("unknown_leaderboard"_qs, 0)),
      scores(Quenix::Array<Ref<SocialScore>>::New(0)), title("unknown_leaderboard"_qs),
      playerIDFilter(Quenix::Array<String>::New(0)), identifier("unknown_leaderboard"_qs)
{
}

bool SocialLeaderboard::get_loading()
{
    return SocialServiceRegistry::get_Instance()->GetLoading(Ref<SocialLeaderboard>(this));
}

void SocialLeaderboard::LoadScores(const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->LoadScores(Ref<SocialLeaderboard>(this), callback);
}

String SocialLeaderboard::ToString()
{
    return String::Concat(
        String::Format("leaderboard {0}, title {1}, loading {2}, range {3} to {4}"_qs, identifier, title, Flag(isLoading),
                       range.firstRank, range.rankCount),
        String::Format(", ranks {0}, scores {1}, player scope {2}, time scope {3}, filter {4}"_qs,
                       maxRange, scores.IsNull() ? 0 : scores.Length(), static_cast<std::int32_t>(playerScope),
                       static_cast<std::int32_t>(timeScope), playerIDFilter.IsNull() ? 0 : playerIDFilter.Length()));
}

Ref<GameCenter::GameCenterPlatform> SocialServiceRegistry::get_Instance()
{
    if (activeService.Get() == nullptr)
        activeService = Quenix::New<GameCenter::GameCenterPlatform>();
    return activeService;
}

void SocialServiceRegistry::set_Instance(const Ref<GameCenter::GameCenterPlatform>& service)
{
    activeService = service;
}

Ref<SocialLocalUser> SocialFacade::get_localUser()
{
    return SocialServiceRegistry::get_Instance()->get_localUser();
}

void SocialFacade::ReportProgress(const String& id, double percent, const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->ReportProgress(id, percent, callback);
}

void SocialFacade::ReportScore(std::int64_t score, const String& board, const Quenix::Delegate<void(bool)>& callback)
{
    SocialServiceRegistry::get_Instance()->ReportScore(score, board, callback);
}

void SocialFacade::ShowAchievementsUI()
{
    SocialServiceRegistry::get_Instance()->ShowAchievementsUI();
}

void SocialFacade::ShowLeaderboardUI()
{
    SocialServiceRegistry::get_Instance()->ShowLeaderboardUI();
}

const Quenix::ClassInfo& QuenixDescribeEnum(SocialUserState)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Online", 0}, {"Away", 1}, {"Busy", 2}, {"Offline", 3}, {"Playing", 4}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<SocialUserState>("VeltaEngine.SocialPlatforms", "SocialUserState", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(LeaderboardPlayerScope)
{
    static const Quenix::EnumValueInfo values[] = {{"Global", 0}, {"FriendsOnly", 1}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<LeaderboardPlayerScope>("VeltaEngine.SocialPlatforms", "LeaderboardPlayerScope", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(LeaderboardTimeScope)
{
    static const Quenix::EnumValueInfo values[] = {{"Today", 0}, {"Week", 1}, {"AllTime", 2}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<LeaderboardTimeScope>("VeltaEngine.SocialPlatforms", "LeaderboardTimeScope", values);
    return info;
}

const Quenix::ClassInfo& ScoreRange::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ScoreRange::firstRank, "firstRank"),
        DescribeField(&ScoreRange::rankCount, "rankCount"),
    };
    static const ClassInfo info = DescribeClass<ScoreRange>("VeltaEngine.SocialPlatforms", "ScoreRange", fields);
    return info;
}

const Quenix::ClassInfo& SocialUser::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialUser::userName, "userName", kFieldPrivate),
        DescribeField(&SocialUser::userID, "userID", kFieldPrivate),
        DescribeField(&SocialUser::friendFlag, "friendFlag", kFieldPrivate),
        DescribeField(&SocialUser::presence, "presence", kFieldPrivate),
        DescribeField(&SocialUser::userImage, "userImage", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SocialUser::get_userName>("get_userName"),
        DescribeMethod<&SocialUser::get_id>("get_id"),
    };
    static const ClassInfo info =
        DescribeClass<SocialUser>("VeltaEngine.SocialPlatforms", "SocialUser", fields, methods);
    return info;
}

const Quenix::ClassInfo& SocialLocalUser::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialLocalUser::friends, "friends", kFieldPrivate),
        DescribeField(&SocialLocalUser::authenticated, "authenticated", kFieldPrivate),
        DescribeField(&SocialLocalUser::underage, "underage", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SocialLocalUser::get_authenticated>("get_authenticated"),
    };
    static const ClassInfo info =
        DescribeClass<SocialLocalUser>("VeltaEngine.SocialPlatforms", "SocialLocalUser", fields, methods);
    return info;
}

const Quenix::ClassInfo& SocialAchievement::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialAchievement::isCompleted, "isCompleted", kFieldPrivate),
        DescribeField(&SocialAchievement::isHidden, "isHidden", kFieldPrivate),
        DescribeField(&SocialAchievement::lastReportedDate, "lastReportedDate", kFieldPrivate),
        DescribeField(&SocialAchievement::identifier, "identifier", kFieldPrivate),
        DescribeField(&SocialAchievement::percentComplete, "percentComplete", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<SocialAchievement>("VeltaEngine.SocialPlatforms", "SocialAchievement", fields);
    return info;
}

const Quenix::ClassInfo& SocialAchievementInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialAchievementInfo::title, "title", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::image, "image", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::achievedDescription, "achievedDescription", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::unachievedDescription, "unachievedDescription", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::isHidden, "isHidden", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::maximumPoints, "maximumPoints", kFieldPrivate),
        DescribeField(&SocialAchievementInfo::identifier, "identifier", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<SocialAchievementInfo>("VeltaEngine.SocialPlatforms", "SocialAchievementInfo", fields);
    return info;
}

const Quenix::ClassInfo& SocialScore::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialScore::date, "date", kFieldPrivate),
        DescribeField(&SocialScore::formattedValue, "formattedValue", kFieldPrivate),
        DescribeField(&SocialScore::playerID, "playerID", kFieldPrivate),
        DescribeField(&SocialScore::rank, "rank", kFieldPrivate),
        DescribeField(&SocialScore::leaderboardIdentifier, "leaderboardIdentifier", kFieldPrivate),
        DescribeField(&SocialScore::value, "value", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<SocialScore>("VeltaEngine.SocialPlatforms", "SocialScore", fields);
    return info;
}

const Quenix::ClassInfo& SocialLeaderboard::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&SocialLeaderboard::isLoading, "isLoading", kFieldPrivate),
        DescribeField(&SocialLeaderboard::localPlayerScore, "localPlayerScore", kFieldPrivate),
        DescribeField(&SocialLeaderboard::maxRange, "maxRange", kFieldPrivate),
        DescribeField(&SocialLeaderboard::scores, "scores", kFieldPrivate),
        DescribeField(&SocialLeaderboard::title, "title", kFieldPrivate),
        DescribeField(&SocialLeaderboard::playerIDFilter, "playerIDFilter", kFieldPrivate),
        DescribeField(&SocialLeaderboard::identifier, "identifier", kFieldPrivate),
        DescribeField(&SocialLeaderboard::playerScope, "playerScope", kFieldPrivate),
        DescribeField(&SocialLeaderboard::range, "range", kFieldPrivate),
        DescribeField(&SocialLeaderboard::timeScope, "timeScope", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SocialLeaderboard::SetScores>("SetScores"),
        DescribeMethod<&SocialLeaderboard::SetLocalScore>("SetLocalScore"),
        DescribeMethod<&SocialLeaderboard::SetMaxRange>("SetMaxRange"),
        DescribeMethod<&SocialLeaderboard::SetTitle>("SetTitle"),
    };
    static const ClassInfo info =
        DescribeClass<SocialLeaderboard>("VeltaEngine.SocialPlatforms", "SocialLeaderboard", fields, methods);
    return info;
}

const Quenix::ClassInfo& SocialServiceRegistry::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&SocialServiceRegistry::activeService, "activeService", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SocialServiceRegistry::get_Instance>("get_Instance"),
        DescribeMethod<&SocialServiceRegistry::set_Instance>("set_Instance"),
    };
    static const ClassInfo info =
        DescribeClass<SocialServiceRegistry>("VeltaEngine.SocialPlatforms", "SocialServiceRegistry", fields, methods);
    return info;
}

const Quenix::ClassInfo& SocialFacade::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&SocialFacade::get_localUser>("get_localUser"),
        DescribeMethod<&SocialFacade::ReportProgress>("ReportProgress"),
        DescribeMethod<&SocialFacade::ReportScore>("ReportScore"),
        DescribeMethod<&SocialFacade::ShowAchievementsUI>("ShowAchievementsUI"),
        DescribeMethod<&SocialFacade::ShowLeaderboardUI>("ShowLeaderboardUI"),
    };
    static const ClassInfo info = DescribeClass<SocialFacade>("VeltaEngine.SocialPlatforms", "SocialFacade", methods);
    return info;
}
} // namespace VeltaEngine::SocialPlatforms
