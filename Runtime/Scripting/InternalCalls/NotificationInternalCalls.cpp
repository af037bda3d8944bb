#include "Runtime/Scripting/InternalCalls/NotificationInternalCalls.h"

#include "Platform/iOS/LocalNotifications.h"
#include "Platform/iOS/RemoteNotifications.h"
#include "Runtime/Player/NotificationDelivery.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/GameCenterInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/WebInternalCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
// The heap cell a local notification's script object owns.
struct LocalNotificationWrapper
{
    PlatformLocalNotification notification;
};

PlatformLocalNotification* LocalOf(ScriptingObject* self)
{
    auto* wrapper = self != nullptr ? ScriptingObjectFirstField<LocalNotificationWrapper*>(self) : nullptr;
    return wrapper != nullptr ? &wrapper->notification : nullptr;
}

const RemoteNotificationRecord* RemoteOf(ScriptingObject* self)
{
    return self != nullptr ? ScriptingObjectFirstField<RemoteNotificationRecord*>(self) : nullptr;
}

std::optional<std::string> OptionalText(ScriptingObject* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::string(ScriptingStringTobasic_string(text).c_str());
}

ScriptingObjectPtr StringOrNull(const std::optional<std::string>& text)
{
    return text ? ScriptingStringNew(text->c_str()) : ScriptingObjectPtr();
}

template <class Member>
ScriptingObjectPtr LocalText(ScriptingObject* self, Member member)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    return notification != nullptr ? StringOrNull(notification->*member) : ScriptingObjectPtr();
}

template <class Member>
void SetLocalText(ScriptingObject* self, Member member, ScriptingObject* text)
{
    if (PlatformLocalNotification* notification = LocalOf(self))
        notification->*member = OptionalText(text);
}

void BindLocalCopy(ScriptingObject* self, const PlatformLocalNotification& notification)
{
    LocalNotification_Destroy(self);
    SetScriptingObjectFirstField<LocalNotificationWrapper*>(self, new LocalNotificationWrapper{notification});
}
} // namespace

void LocalNotification_InitWrapper(ScriptingObject* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("The notification object is null");
    BindLocalCopy(self, PlatformLocalNotification());
}

void LocalNotification_Destroy(ScriptingObject* self)
{
    auto* wrapper = self != nullptr ? ScriptingObjectFirstField<LocalNotificationWrapper*>(self) : nullptr;
    if (wrapper == nullptr)
        return;
    SetScriptingObjectFirstField<LocalNotificationWrapper*>(self, nullptr);
    delete wrapper;
}

double LocalNotification_GetFireDate(ScriptingObject* self)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    return notification != nullptr ? notification->fireDate.value_or(0.0) : 0.0;
}

void LocalNotification_SetFireDate(ScriptingObject* self, double seconds)
{
    if (PlatformLocalNotification* notification = LocalOf(self))
        notification->fireDate = seconds;
}

ScriptingObjectPtr LocalNotification_get_timeZone(ScriptingObject* self)
{
    return LocalText(self, &PlatformLocalNotification::timeZone);
}

void LocalNotification_set_timeZone(ScriptingObject* self, ScriptingObject* name)
{
    PlatformLocalNotification* notification = LocalOf(self);
    if (notification == nullptr)
        return;
    std::optional<std::string> zone = OptionalText(name);
    notification->timeZone = zone && IsKnownTimeZoneName(*zone) ? zone : std::nullopt;
}

std::int32_t LocalNotification_get_repeatInterval(ScriptingObject* self)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    return notification != nullptr ? static_cast<std::int32_t>(notification->repeatInterval) : 0;
}

void LocalNotification_set_repeatInterval(ScriptingObject* self, std::int32_t interval)
{
    if (PlatformLocalNotification* notification = LocalOf(self))
        notification->repeatInterval = static_cast<std::uint32_t>(interval);
}

std::int32_t LocalNotification_get_repeatCalendar(ScriptingObject* self)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    if (notification == nullptr)
        return 0;
    const std::string calendar = notification->repeatCalendar.value_or(CurrentCalendarIdentifier());
    return std::max(0, CalendarIdentifierIndex(calendar.c_str()));
}

void LocalNotification_set_repeatCalendar(ScriptingObject* self, std::int32_t calendar)
{
    PlatformLocalNotification* notification = LocalOf(self);
    if (notification != nullptr && CalendarIdentifierName(calendar) != nullptr)
        notification->repeatCalendar = std::string(CalendarIdentifierName(calendar));
}

ScriptingObjectPtr LocalNotification_get_alertBody(ScriptingObject* self)
{
    return LocalText(self, &PlatformLocalNotification::alertBody);
}

void LocalNotification_set_alertBody(ScriptingObject* self, ScriptingObject* text)
{
    SetLocalText(self, &PlatformLocalNotification::alertBody, text);
}

ScriptingObjectPtr LocalNotification_get_alertAction(ScriptingObject* self)
{
    return LocalText(self, &PlatformLocalNotification::alertAction);
}

void LocalNotification_set_alertAction(ScriptingObject* self, ScriptingObject* text)
{
    SetLocalText(self, &PlatformLocalNotification::alertAction, text);
}

bool LocalNotification_get_hasAction(ScriptingObject* self)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    return notification != nullptr && notification->hasAction;
}

void LocalNotification_set_hasAction(ScriptingObject* self, bool value)
{
    if (PlatformLocalNotification* notification = LocalOf(self))
        notification->hasAction = value;
}

ScriptingObjectPtr LocalNotification_get_alertLaunchImage(ScriptingObject* self)
{
    return LocalText(self, &PlatformLocalNotification::alertLaunchImage);
}

void LocalNotification_set_alertLaunchImage(ScriptingObject* self, ScriptingObject* text)
{
    SetLocalText(self, &PlatformLocalNotification::alertLaunchImage, text);
}

std::int32_t LocalNotification_get_applicationIconBadgeNumber(ScriptingObject* self)
{
    const PlatformLocalNotification* notification = LocalOf(self);
    return notification != nullptr ? notification->applicationIconBadgeNumber : 0;
}

void LocalNotification_set_applicationIconBadgeNumber(ScriptingObject* self, std::int32_t value)
{
    if (PlatformLocalNotification* notification = LocalOf(self))
        notification->applicationIconBadgeNumber = std::max(0, value);
}

ScriptingObjectPtr LocalNotification_get_soundName(ScriptingObject* self)
{
    return LocalText(self, &PlatformLocalNotification::soundName);
}

void LocalNotification_set_soundName(ScriptingObject* self, ScriptingObject* text)
{
    SetLocalText(self, &PlatformLocalNotification::soundName, text);
}

ScriptingObjectPtr LocalNotification_get_defaultSoundName()
{
    return ScriptingStringNew(DefaultNotificationSoundName());
}

ScriptingObjectPtr RemoteNotification_get_alertBody(ScriptingObject* self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return ScriptingStringNew(record != nullptr ? record->alertBody.c_str() : "");
}

bool RemoteNotification_get_hasAction(ScriptingObject* self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr && record->hasAction;
}

std::int32_t RemoteNotification_get_applicationIconBadgeNumber(ScriptingObject* self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr ? record->badge : 0;
}

ScriptingObjectPtr RemoteNotification_get_soundName(ScriptingObject* self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return ScriptingStringNew(record != nullptr ? record->soundName.c_str() : "");
}

void RemoteNotification_Destroy(ScriptingObject* self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    if (record == nullptr)
        return;
    SetScriptingObjectFirstField<RemoteNotificationRecord*>(self, nullptr);
    delete record;
}

ScriptingObjectPtr NotificationServices_get_deviceToken()
{
    const std::vector<std::uint8_t>* token = RemoteNotificationToken();
    return token != nullptr ? WebByteArray(token->data(), token->size()) : ScriptingObjectPtr();
}

void NotificationServices_RegisterForRemoteNotifications()
{
    RegisterForRemoteNotifications();
}

void NotificationServices_ScheduleLocalNotification(ScriptingObject* notification)
{
    if (const PlatformLocalNotification* local = LocalOf(notification))
        ScheduleLocalNotification(*local);
}

void NotificationServices_CancelAllLocalNotifications()
{
    CancelAllLocalNotifications();
}

std::int32_t NotificationServices_get_localNotificationCount()
{
    return static_cast<std::int32_t>(ReceivedLocalNotifications().size());
}

std::int32_t NotificationServices_get_remoteNotificationCount()
{
    return static_cast<std::int32_t>(ReceivedRemoteNotifications().size());
}

void NotificationServices_InternalGetLocalNotification(std::int32_t index, ScriptingObject* notification)
{
    const auto& received = ReceivedLocalNotifications();
    if (index < 0 || static_cast<std::size_t>(index) >= received.size())
        RaiseIndexOutOfRangeException("Index was outside the bounds of the received notifications.");
    if (notification == nullptr)
        RaiseNullReferenceException("The notification object is null");
    BindLocalCopy(notification, received[std::size_t(index)]);
}

void NotificationServices_InternalGetRemoteNotification(std::int32_t index, ScriptingObject* notification)
{
    const auto& received = ReceivedRemoteNotifications();
    if (index < 0 || static_cast<std::size_t>(index) >= received.size())
        RaiseIndexOutOfRangeException("Index was outside the bounds of the received notifications.");
    if (notification == nullptr)
        RaiseNullReferenceException("The notification object is null");
    RemoteNotification_Destroy(notification);
    SetScriptingObjectFirstField<RemoteNotificationRecord*>(notification,
                                                            new RemoteNotificationRecord(received[std::size_t(index)]));
}

#define VELTA_NOTIFICATION_CALL(scriptClass, name, function) VELTA_INTERNAL_CALL("iOS." scriptClass, name, function)

void RegisterNotificationInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_NOTIFICATION_CALL("LocalNotification", "InitWrapper", LocalNotification_InitWrapper),
        VELTA_NOTIFICATION_CALL("LocalNotification", "Destroy", LocalNotification_Destroy),
        VELTA_NOTIFICATION_CALL("LocalNotification", "GetFireDate", LocalNotification_GetFireDate),
        VELTA_NOTIFICATION_CALL("LocalNotification", "SetFireDate", LocalNotification_SetFireDate),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_timeZone", LocalNotification_get_timeZone),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_timeZone", LocalNotification_set_timeZone),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_repeatInterval", LocalNotification_get_repeatInterval),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_repeatInterval", LocalNotification_set_repeatInterval),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_repeatCalendar", LocalNotification_get_repeatCalendar),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_repeatCalendar", LocalNotification_set_repeatCalendar),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_alertBody", LocalNotification_get_alertBody),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_alertBody", LocalNotification_set_alertBody),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_alertAction", LocalNotification_get_alertAction),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_alertAction", LocalNotification_set_alertAction),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_hasAction", LocalNotification_get_hasAction),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_hasAction", LocalNotification_set_hasAction),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_alertLaunchImage", LocalNotification_get_alertLaunchImage),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_alertLaunchImage", LocalNotification_set_alertLaunchImage),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_applicationIconBadgeNumber",
                                LocalNotification_get_applicationIconBadgeNumber),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_applicationIconBadgeNumber",
                                LocalNotification_set_applicationIconBadgeNumber),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_soundName", LocalNotification_get_soundName),
        VELTA_NOTIFICATION_CALL("LocalNotification", "set_soundName", LocalNotification_set_soundName),
        VELTA_NOTIFICATION_CALL("LocalNotification", "get_defaultSoundName", LocalNotification_get_defaultSoundName),
        VELTA_NOTIFICATION_CALL("RemoteNotification", "get_alertBody", RemoteNotification_get_alertBody),
        VELTA_NOTIFICATION_CALL("RemoteNotification", "get_hasAction", RemoteNotification_get_hasAction),
        VELTA_NOTIFICATION_CALL("RemoteNotification", "get_applicationIconBadgeNumber",
                                RemoteNotification_get_applicationIconBadgeNumber),
        VELTA_NOTIFICATION_CALL("RemoteNotification", "get_soundName", RemoteNotification_get_soundName),
        VELTA_NOTIFICATION_CALL("RemoteNotification", "Destroy", RemoteNotification_Destroy),
        VELTA_NOTIFICATION_CALL("NotificationServices", "get_deviceToken", NotificationServices_get_deviceToken),
        VELTA_NOTIFICATION_CALL("NotificationServices", "RegisterForRemoteNotifications",
                                NotificationServices_RegisterForRemoteNotifications),
        VELTA_NOTIFICATION_CALL("NotificationServices", "ScheduleLocalNotification",
                                NotificationServices_ScheduleLocalNotification),
        VELTA_NOTIFICATION_CALL("NotificationServices", "CancelAllLocalNotifications",
                                NotificationServices_CancelAllLocalNotifications),
        VELTA_NOTIFICATION_CALL("NotificationServices", "get_localNotificationCount",
                                NotificationServices_get_localNotificationCount),
        VELTA_NOTIFICATION_CALL("NotificationServices", "get_remoteNotificationCount",
                                NotificationServices_get_remoteNotificationCount),
        VELTA_NOTIFICATION_CALL("NotificationServices", "InternalGetLocalNotification",
                                NotificationServices_InternalGetLocalNotification),
        VELTA_NOTIFICATION_CALL("NotificationServices", "InternalGetRemoteNotification",
                                NotificationServices_InternalGetRemoteNotification),
    };
    ScriptingAddInternalCalls(kCalls);
    RegisterGameCenterInternalCalls();
}
