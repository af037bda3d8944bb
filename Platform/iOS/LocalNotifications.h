#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The platform's local notifications: a notification is a set of properties; scheduled ones
// wait in the notification centre until their fire date and are then delivered to the
// application's handler, while it runs or at its next launch. The pending list persists in
// "notifications.json" under the application data folder. Main thread.

// Seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
using PlatformDate = double;

struct PlatformLocalNotification
{
    std::optional<PlatformDate> fireDate;
    std::optional<std::string> timeZone;
    std::uint32_t repeatInterval = 0;
    // A calendar identifier of the platform ("gregorian", ...); none: the user's calendar.
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    std::int32_t applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
};

// The sound the platform plays when a notification names none of its own.
const char* DefaultNotificationSoundName();
// Whether the platform knows a time zone of that name (a zone of the system's database).
bool IsKnownTimeZoneName(const std::string& name);
// The user's calendar identifier.
const char* CurrentCalendarIdentifier();

// The time the notification centre compares fire dates with: the system clock, unless a test
// sets its own (an empty function returns to the system clock).
void SetNotificationClock(std::function<PlatformDate()> clock);
PlatformDate NotificationClockNow();

// A notification without a fire date is delivered at the next delivery pass.
void ScheduleLocalNotification(const PlatformLocalNotification& notification);
std::vector<PlatformLocalNotification> ScheduledLocalNotifications();
void CancelAllLocalNotifications();
// Delivers, in fire-date order, every scheduled notification that is due; a notification with
// a repeat interval stays scheduled for its next date. Returns how many were delivered.
using LocalNotificationHandler = void (*)(const PlatformLocalNotification& notification);
void SetLocalNotificationHandler(LocalNotificationHandler handler);
int DeliverDueLocalNotifications();
// Forgets the in-memory list so that the next use reads the stored one (a new launch).
void ReloadScheduledLocalNotifications();
