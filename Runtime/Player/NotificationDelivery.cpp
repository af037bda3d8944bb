#include "Runtime/Player/NotificationDelivery.h"

#include "Platform/iOS/LocalNotifications.h"
#include "Platform/iOS/RemoteNotifications.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <optional>

namespace
{
struct ReceivedState
{
    std::vector<PlatformLocalNotification> local;
    std::vector<RemoteNotificationRecord> remote;
    std::optional<std::vector<std::uint8_t>> token;
    basic_string registrationError;
};

ReceivedState& Received()
{
    static ReceivedState state;
    return state;
}

constexpr const char* kCalendarNames[kCalendarIdentifierCount] = {
    "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
    "japanese",  "roc",      "persian", "indian", "iso8601",
};

basic_string TextOf(const rapidjson::Value& value)
{
    return value.IsString() ? basic_string(value.GetString()) : basic_string();
}

void ReadAps(const rapidjson::Value& aps, RemoteNotificationRecord& record)
{
    if (!aps.IsObject())
        return;
    if (const auto alert = aps.FindMember("alert"); alert != aps.MemberEnd())
    {
        if (alert->value.IsObject())
        {
            if (const auto body = alert->value.FindMember("body"); body != alert->value.MemberEnd())
                record.alertBody = TextOf(body->value);
            if (const auto show = alert->value.FindMember("show-view");
                show != alert->value.MemberEnd() && show->value.IsBool())
                record.hasAction = show->value.GetBool();
        }
        else
            record.alertBody = TextOf(alert->value);
    }
    if (const auto badge = aps.FindMember("badge"); badge != aps.MemberEnd() && badge->value.IsInt())
        record.badge = badge->value.GetInt();
    if (const auto sound = aps.FindMember("sound"); sound != aps.MemberEnd())
        record.soundName = TextOf(sound->value);
}

void DeliverLocal(const PlatformLocalNotification& notification)
{
    DidReceiveLocalNotificationEntry(notification);
}

void ReportRefusedPayload(const std::string& reason)
{
    WarningString(reason.c_str());
}
} // namespace

RemoteNotificationRecord ParseRemoteNotification(const std::string& payloadJson)
{
    RemoteNotificationRecord record;
    rapidjson::Document payload;
    payload.Parse(payloadJson.c_str(), payloadJson.size());
    if (payload.HasParseError() || !payload.IsObject())
        return record;
    rapidjson::Document userInfo(rapidjson::kObjectType);
    for (auto& entry : payload.GetObject())
    {
        if (std::strcmp(entry.name.GetString(), "aps") == 0)
            ReadAps(entry.value, record);
        else
            userInfo.AddMember(rapidjson::Value(entry.name, userInfo.GetAllocator()),
                               rapidjson::Value(entry.value, userInfo.GetAllocator()), userInfo.GetAllocator());
    }
    if (userInfo.MemberCount() > 0)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        userInfo.Accept(writer);
        record.userInfoJson.assign(buffer.GetString(), buffer.GetSize());
    }
    return record;
}

void DidReceiveLocalNotificationEntry(const PlatformLocalNotification& notification)
{
    Received().local.push_back(notification);
    LogString(FormatString("Local notification received: %s",
                           notification.alertBody ? notification.alertBody->c_str() : "(no alert)")
                  .c_str());
}

void DidReceiveRemoteNotificationEntry(const std::string& payloadJson)
{
    Received().remote.push_back(ParseRemoteNotification(payloadJson));
}

void DidRegisterForRemoteNotificationsEntry(const std::vector<std::uint8_t>& token)
{
    Received().token = token;
}

void DidFailToRegisterForRemoteNotificationsEntry(const char* error)
{
    Received().registrationError = error != nullptr && *error != '\0' ? error : "unknown error";
    WarningString(FormatString("Remote notifications: %s", Received().registrationError.c_str()).c_str());
}

const std::vector<PlatformLocalNotification>& ReceivedLocalNotifications()
{
    return Received().local;
}

const std::vector<RemoteNotificationRecord>& ReceivedRemoteNotifications()
{
    return Received().remote;
}

const std::vector<std::uint8_t>* RemoteNotificationToken()
{
    return Received().token ? &*Received().token : nullptr;
}

const basic_string& RemoteRegistrationError()
{
    return Received().registrationError;
}

void ForgetReceivedNotifications()
{
    Received() = ReceivedState();
}

void InstallNotificationDelivery()
{
    SetLocalNotificationHandler(&DeliverLocal);
    SetRemoteNotificationHandlers(&DidRegisterForRemoteNotificationsEntry, &DidReceiveRemoteNotificationEntry,
                                  &ReportRefusedPayload);
}

void ServeNotifications(const std::string& dataFolder)
{
    DeliverDueLocalNotifications();
    if (!dataFolder.empty())
        DeliverDroppedRemoteNotifications(dataFolder);
}

const char* CalendarIdentifierName(int index)
{
    return index >= 0 && index < kCalendarIdentifierCount ? kCalendarNames[index] : nullptr;
}

int CalendarIdentifierIndex(const char* name)
{
    for (int i = 0; i < kCalendarIdentifierCount && name != nullptr; ++i)
    {
        if (std::strcmp(kCalendarNames[i], name) == 0)
            return i;
    }
    return -1;
}
