#include "Platform/iOS/LocalNotifications.h"

#include "Platform/iOS/ApplicationDataFolder.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Seconds between 1970-01-01 and 2001-01-01.
constexpr double kReferenceDateOffset = 978307200.0;

struct CentreState
{
    bool loaded = false;
    std::vector<PlatformLocalNotification> scheduled;
    std::function<PlatformDate()> clock;
    LocalNotificationHandler handler = nullptr;
};

CentreState& Centre()
{
    static CentreState state;
    return state;
}

std::string StorePath()
{
    return ApplicationDataFolder() + "/notifications.json";
}

void WriteText(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* key,
               const std::optional<std::string>& value)
{
    if (!value)
        return;
    writer.Key(key);
    writer.String(value->c_str(), rapidjson::SizeType(value->size()));
}

std::optional<std::string> ReadText(const rapidjson::Value& entry, const char* key)
{
    const auto found = entry.FindMember(key);
    if (found == entry.MemberEnd() || !found->value.IsString())
        return std::nullopt;
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

void Save()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const PlatformLocalNotification& notification : Centre().scheduled)
    {
        writer.StartObject();
        if (notification.fireDate)
        {
            writer.Key("fireDate");
            writer.Double(*notification.fireDate);
        }
        WriteText(writer, "timeZone", notification.timeZone);
        writer.Key("repeatInterval");
        writer.Uint(notification.repeatInterval);
        WriteText(writer, "repeatCalendar", notification.repeatCalendar);
        WriteText(writer, "alertBody", notification.alertBody);
        WriteText(writer, "alertAction", notification.alertAction);
        writer.Key("hasAction");
        writer.Bool(notification.hasAction);
        WriteText(writer, "alertLaunchImage", notification.alertLaunchImage);
        writer.Key("badge");
        writer.Int(notification.applicationIconBadgeNumber);
        WriteText(writer, "soundName", notification.soundName);
        writer.EndObject();
    }
    writer.EndArray();
    if (!CreateFolderWithParents(ApplicationDataFolder()))
        return;
    const std::string path = StorePath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(buffer.GetString(), std::streamsize(buffer.GetSize()));
        if (!out)
            return;
    }
    ::chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), path.c_str());
}

void Load()
{
    CentreState& centre = Centre();
    centre.loaded = true;
    centre.scheduled.clear();
    std::ifstream in(StorePath(), std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str(), text.str().size());
    if (document.HasParseError() || !document.IsArray())
    {
        std::fprintf(stderr, "Scheduled notifications in '%s' could not be read; they are dropped\n",
                     StorePath().c_str());
        return;
    }
    for (const rapidjson::Value& entry : document.GetArray())
    {
        if (!entry.IsObject())
            continue;
        PlatformLocalNotification notification;
        if (const auto date = entry.FindMember("fireDate"); date != entry.MemberEnd() && date->value.IsNumber())
            notification.fireDate = date->value.GetDouble();
        notification.timeZone = ReadText(entry, "timeZone");
        if (const auto interval = entry.FindMember("repeatInterval");
            interval != entry.MemberEnd() && interval->value.IsUint())
            notification.repeatInterval = interval->value.GetUint();
        notification.repeatCalendar = ReadText(entry, "repeatCalendar");
        notification.alertBody = ReadText(entry, "alertBody");
        notification.alertAction = ReadText(entry, "alertAction");
        if (const auto action = entry.FindMember("hasAction"); action != entry.MemberEnd() && action->value.IsBool())
            notification.hasAction = action->value.GetBool();
        notification.alertLaunchImage = ReadText(entry, "alertLaunchImage");
        if (const auto badge = entry.FindMember("badge"); badge != entry.MemberEnd() && badge->value.IsInt())
            notification.applicationIconBadgeNumber = std::max(0, badge->value.GetInt());
        notification.soundName = ReadText(entry, "soundName");
        centre.scheduled.push_back(std::move(notification));
    }
}

std::vector<PlatformLocalNotification>& Scheduled()
{
    if (!Centre().loaded)
        Load();
    return Centre().scheduled;
}

// The step of a repeat interval in seconds: the shortest calendar unit among its bits
// (era 2, year 4, month 8, day 16, hour 32, minute 64, second 128, week 256, weekday 512).
double RepeatStep(std::uint32_t interval)
{
    struct Unit
    {
        std::uint32_t bit;
        double seconds;
    };
    static constexpr Unit kUnits[] = {
        {128, 1.0}, {64, 60.0}, {32, 3600.0}, {16, 86400.0}, {512, 86400.0}, {256, 604800.0},
        {8, 2629746.0}, {4, 31556952.0},
    };
    for (const Unit& unit : kUnits)
    {
        if ((interval & unit.bit) != 0)
            return unit.seconds;
    }
    return 0.0;
}
} // namespace

const char* DefaultNotificationSoundName()
{
    return "UILocalNotificationDefaultSoundName";
}

bool IsKnownTimeZoneName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return name == "UTC" || name == "GMT";
    if (name == "UTC" || name == "GMT")
        return true;
    struct stat info;
    return ::stat(("/usr/share/zoneinfo/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const char* CurrentCalendarIdentifier()
{
    return "gregorian";
}

void SetNotificationClock(std::function<PlatformDate()> clock)
{
    Centre().clock = std::move(clock);
}

PlatformDate NotificationClockNow()
{
    if (Centre().clock)
        return Centre().clock();
    const auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
    return since1970.count() - kReferenceDateOffset;
}

void ScheduleLocalNotification(const PlatformLocalNotification& notification)
{
    Scheduled().push_back(notification);
    Save();
}

std::vector<PlatformLocalNotification> ScheduledLocalNotifications()
{
    return Scheduled();
}

void CancelAllLocalNotifications()
{
    Scheduled().clear();
    Save();
}

void SetLocalNotificationHandler(LocalNotificationHandler handler)
{
    Centre().handler = handler;
}

int DeliverDueLocalNotifications()
{
    std::vector<PlatformLocalNotification>& scheduled = Scheduled();
    const PlatformDate now = NotificationClockNow();
    std::vector<PlatformLocalNotification> due;
    std::vector<PlatformLocalNotification> waiting;
    for (PlatformLocalNotification& notification : scheduled)
    {
        if (notification.fireDate.value_or(now) > now)
        {
            waiting.push_back(std::move(notification));
            continue;
        }
        due.push_back(notification);
        const double step = RepeatStep(notification.repeatInterval);
        if (step > 0.0 && notification.fireDate)
        {
            // The next date after now, without stepping through every missed one.
            const double missed = std::floor((now - *notification.fireDate) / step) + 1.0;
            notification.fireDate = *notification.fireDate + missed * step;
            waiting.push_back(std::move(notification));
        }
    }
    scheduled = std::move(waiting);
    if (due.empty())
        return 0;
    Save();
    std::stable_sort(due.begin(), due.end(), [now](const auto& a, const auto& b) {
        return a.fireDate.value_or(now) < b.fireDate.value_or(now);
    });
    for (const PlatformLocalNotification& notification : due)
    {
        if (Centre().handler != nullptr)
            Centre().handler(notification);
    }
    return static_cast<int>(due.size());
}

void ReloadScheduledLocalNotifications()
{
    Centre().loaded = false;
    Centre().scheduled.clear();
}
