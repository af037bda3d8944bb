#include "ScriptApi/VeltaEngine/iOS/LocalNotification.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine::iOS
{
using Quenix::Ref;
using Quenix::String;

namespace
{
String AsString(const Ref<Quenix::Object>& text)
{
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}
} // namespace

LocalNotification::LocalNotification()
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::InitWrapper()", void(Quenix::Object*)>::Invoke(this);
}

LocalNotification::~LocalNotification()
{
    // The finalizer; a destructor cannot raise, so a failure of the release ends here.
    try
    {
        Destroy();
    }
    catch (...)
    {
    }
}

void LocalNotification::Destroy()
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::Destroy()", void(Quenix::Object*)>::Invoke(this);
}

double LocalNotification::GetFireDate()
{
    return InternalCall<"VeltaEngine.iOS.LocalNotification::GetFireDate()", double(Quenix::Object*)>::Invoke(this);
}

void LocalNotification::SetFireDate(double seconds)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::SetFireDate(System.Double)", void(Quenix::Object*, double)>::Invoke(this, seconds);
}

String LocalNotification::get_timeZone()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_timeZone()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_timeZone(const String& value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_timeZone(System.String)", void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

String LocalNotification::get_alertBody()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_alertBody()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_alertBody(const String& value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_alertBody(System.String)", void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

String LocalNotification::get_alertAction()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_alertAction()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_alertAction(const String& value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_alertAction(System.String)", void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

String LocalNotification::get_alertLaunchImage()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_alertLaunchImage()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_alertLaunchImage(const String& value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_alertLaunchImage(System.String)", void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

String LocalNotification::get_soundName()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_soundName()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_soundName(const String& value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_soundName(System.String)", void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

CalendarUnit LocalNotification::get_repeatInterval()
{
    return static_cast<CalendarUnit>(
        InternalCall<"VeltaEngine.iOS.LocalNotification::get_repeatInterval()", std::int32_t(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_repeatInterval(VeltaEngine.iOS.CalendarUnit)", void(Quenix::Object*, std::int32_t)>::Invoke(
        this, static_cast<std::int32_t>(value));
}

CalendarIdentifier LocalNotification::get_repeatCalendar()
{
    return static_cast<CalendarIdentifier>(
        InternalCall<"VeltaEngine.iOS.LocalNotification::get_repeatCalendar()", std::int32_t(Quenix::Object*)>::Invoke(this));
}

void LocalNotification::set_repeatCalendar(CalendarIdentifier value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_repeatCalendar(VeltaEngine.iOS.CalendarIdentifier)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

bool LocalNotification::get_hasAction()
{
    return InternalCall<"VeltaEngine.iOS.LocalNotification::get_hasAction()", bool(Quenix::Object*)>::Invoke(this);
}

void LocalNotification::set_hasAction(bool value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_hasAction(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(this, value);
}

std::int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    return InternalCall<"VeltaEngine.iOS.LocalNotification::get_applicationIconBadgeNumber()", std::int32_t(Quenix::Object*)>::Invoke(this);
}

void LocalNotification::set_applicationIconBadgeNumber(std::int32_t value)
{
    InternalCall<"VeltaEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)", void(Quenix::Object*, std::int32_t)>::Invoke(
        this, value);
}

String LocalNotification::get_defaultSoundName()
{
    return AsString(InternalCall<"VeltaEngine.iOS.LocalNotification::get_defaultSoundName()", Ref<Quenix::Object>()>::Invoke());
}

RemoteNotification::~RemoteNotification()
{
    try
    {
        Destroy();
    }
    catch (...)
    {
    }
}

void RemoteNotification::Destroy()
{
    InternalCall<"VeltaEngine.iOS.RemoteNotification::Destroy()", void(Quenix::Object*)>::Invoke(this);
}

String RemoteNotification::get_alertBody()
{
    return AsString(InternalCall<"VeltaEngine.iOS.RemoteNotification::get_alertBody()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

bool RemoteNotification::get_hasAction()
{
    return InternalCall<"VeltaEngine.iOS.RemoteNotification::get_hasAction()", bool(Quenix::Object*)>::Invoke(this);
}

std::int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    return InternalCall<"VeltaEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber()", std::int32_t(Quenix::Object*)>::Invoke(this);
}

String RemoteNotification::get_soundName()
{
    return AsString(InternalCall<"VeltaEngine.iOS.RemoteNotification::get_soundName()", Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

Quenix::Array<std::uint8_t> NotificationServices::get_deviceToken()
{
    Ref<Quenix::Object> token = InternalCall<"VeltaEngine.iOS.NotificationServices::get_deviceToken()", Ref<Quenix::Object>()>::Invoke();
    return Quenix::Array<std::uint8_t>(Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(token.Get())));
}

void NotificationServices::RegisterForRemoteNotifications()
{
    InternalCall<"VeltaEngine.iOS.NotificationServices::RegisterForRemoteNotifications()", void()>::Invoke();
}

void NotificationServices::ScheduleLocalNotification(const Ref<LocalNotification>& notification)
{
    InternalCall<"VeltaEngine.iOS.NotificationServices::ScheduleLocalNotification(VeltaEngine.iOS.LocalNotification)", void(Quenix::Object*)>::Invoke(
        notification.Get());
}

void NotificationServices::CancelAllLocalNotifications()
{
    InternalCall<"VeltaEngine.iOS.NotificationServices::CancelAllLocalNotifications()", void()>::Invoke();
}

std::int32_t NotificationServices::get_localNotificationCount()
{
    return InternalCall<"VeltaEngine.iOS.NotificationServices::get_localNotificationCount()", std::int32_t()>::Invoke();
}

std::int32_t NotificationServices::get_remoteNotificationCount()
{
    return InternalCall<"VeltaEngine.iOS.NotificationServices::get_remoteNotificationCount()", std::int32_t()>::Invoke();
}

Ref<LocalNotification> NotificationServices::GetLocalNotification(std::int32_t index)
{
    Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
    InternalCall<"VeltaEngine.iOS.NotificationServices::InternalGetLocalNotification(System.Int32,VeltaEngine.iOS.LocalNotification)",
                 void(std::int32_t, Quenix::Object*)>::Invoke(index, notification.Get());
    return notification;
}

Ref<RemoteNotification> NotificationServices::GetRemoteNotification(std::int32_t index)
{
    Ref<RemoteNotification> notification = Quenix::New<RemoteNotification>();
    InternalCall<"VeltaEngine.iOS.NotificationServices::InternalGetRemoteNotification(System.Int32,VeltaEngine.iOS.RemoteNotification)",
                 void(std::int32_t, Quenix::Object*)>::Invoke(index, notification.Get());
    return notification;
}

const Quenix::ClassInfo& QuenixDescribeEnum(CalendarUnit)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Era", 2},     {"Year", 4},      {"Month", 8},    {"Day", 16},
        {"Hour", 32},   {"Minute", 64},   {"Second", 128}, {"Week", 256},
        {"Weekday", 512}, {"WeekdayOrdinal", 1024}, {"Quarter", 2048},
    };
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<CalendarUnit>("VeltaEngine.iOS", "CalendarUnit", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(CalendarIdentifier)
{
    static const Quenix::EnumValueInfo values[] = {
        {"GregorianCalendar", 0}, {"BuddhistCalendar", 1}, {"ChineseCalendar", 2},
        {"HebrewCalendar", 3}, {"IslamicCalendar", 4}, {"IslamicCivilCalendar", 5},
        {"JapaneseCalendar", 6}, {"RepublicOfChinaCalendar", 7}, {"PersianCalendar", 8},
        {"IndianCalendar", 9}, {"ISO8601Calendar", 10},
    };
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<CalendarIdentifier>("VeltaEngine.iOS", "CalendarIdentifier", values);
    return info;
}

const Quenix::ClassInfo& LocalNotification::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&LocalNotification::notificationWrapper, "notificationWrapper", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&LocalNotification::GetFireDate>("GetFireDate"),
        DescribeMethod<&LocalNotification::SetFireDate>("SetFireDate"),
        DescribeMethod<&LocalNotification::get_alertBody>("get_alertBody"),
        DescribeMethod<&LocalNotification::set_alertBody>("set_alertBody"),
        DescribeMethod<&LocalNotification::Destroy>("Destroy"),
    };
    static const ClassInfo info = DescribeClass<LocalNotification>("VeltaEngine.iOS", "LocalNotification", fields, methods);
    return info;
}

const Quenix::ClassInfo& RemoteNotification::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&RemoteNotification::notificationWrapper, "notificationWrapper", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&RemoteNotification::get_alertBody>("get_alertBody"),
        DescribeMethod<&RemoteNotification::Destroy>("Destroy"),
    };
    static const ClassInfo info =
        DescribeClass<RemoteNotification>("VeltaEngine.iOS", "RemoteNotification", fields, methods);
    return info;
}

const Quenix::ClassInfo& NotificationServices::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&NotificationServices::get_deviceToken>("get_deviceToken"),
        DescribeMethod<&NotificationServices::ScheduleLocalNotification>("ScheduleLocalNotification"),
    };
    static const ClassInfo info =
        DescribeClass<NotificationServices>("VeltaEngine.iOS", "NotificationServices", methods);
    return info;
}
} // namespace VeltaEngine::iOS
