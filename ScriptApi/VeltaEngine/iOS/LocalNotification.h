#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine::iOS
{
// Repeat-interval bits of the platform's calendar units.
enum class CalendarUnit : std::int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};
QUENIX_ENUM(CalendarUnit);

enum class CalendarIdentifier : std::int32_t
{
    GregorianCalendar = 0,
    BuddhistCalendar = 1,
    ChineseCalendar = 2,
    HebrewCalendar = 3,
    IslamicCalendar = 4,
    IslamicCivilCalendar = 5,
    JapaneseCalendar = 6,
    RepublicOfChinaCalendar = 7,
    PersianCalendar = 8,
    IndianCalendar = 9,
    ISO8601Calendar = 10,
};
QUENIX_ENUM(CalendarIdentifier);

// A notification the application configures and schedules; a handle on one platform
// notification, let go by Destroy or the finalizer.
class LocalNotification : public Quenix::Object
{
    QUENIX_CLASS(LocalNotification, Quenix::Object);

public:
    LocalNotification();
    ~LocalNotification() override;

    // Seconds since 2001-01-01 00:00:00 UTC; 0 when unset.
    double GetFireDate();
    void SetFireDate(double seconds);
    Quenix::String get_timeZone();
    // A name the platform does not know clears the time zone.
    void set_timeZone(const Quenix::String& value);
    CalendarUnit get_repeatInterval();
    void set_repeatInterval(CalendarUnit value);
    CalendarIdentifier get_repeatCalendar();
    // Numbers beyond the table are ignored.
    void set_repeatCalendar(CalendarIdentifier value);
    Quenix::String get_alertBody();
    void set_alertBody(const Quenix::String& value);
    Quenix::String get_alertAction();
    void set_alertAction(const Quenix::String& value);
    bool get_hasAction();
    void set_hasAction(bool value);
    Quenix::String get_alertLaunchImage();
    void set_alertLaunchImage(const Quenix::String& value);
    std::int32_t get_applicationIconBadgeNumber();
    // A negative number is stored as 0.
    void set_applicationIconBadgeNumber(std::int32_t value);
    Quenix::String get_soundName();
    void set_soundName(const Quenix::String& value);
    static Quenix::String get_defaultSoundName();
    void Destroy();

    void* notificationWrapper = nullptr;
};

// A received push notification, read-only.
class RemoteNotification : public Quenix::Object
{
    QUENIX_CLASS(RemoteNotification, Quenix::Object);

public:
    RemoteNotification() = default;
    ~RemoteNotification() override;

    // Never null: empty when the payload had none.
    Quenix::String get_alertBody();
    bool get_hasAction();
    std::int32_t get_applicationIconBadgeNumber();
    Quenix::String get_soundName();
    void Destroy();

    void* notificationWrapper = nullptr;
};

// The push device token, scheduling and the notifications received so far.
class NotificationServices : public Quenix::Object
{
    QUENIX_CLASS(NotificationServices, Quenix::Object);

public:
    // Null until the platform delivered a token.
    static Quenix::Array<std::uint8_t> get_deviceToken();
    static void RegisterForRemoteNotifications();
    static void ScheduleLocalNotification(const Quenix::Ref<LocalNotification>& notification);
    static void CancelAllLocalNotifications();
    static std::int32_t get_localNotificationCount();
    static std::int32_t get_remoteNotificationCount();
    // A copy of a received one; an index outside the list raises IndexOutOfRangeException.
    static Quenix::Ref<LocalNotification> GetLocalNotification(std::int32_t index);
    static Quenix::Ref<RemoteNotification> GetRemoteNotification(std::int32_t index);
};
} // namespace VeltaEngine::iOS
