#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of VeltaEngine.iOS.LocalNotification, RemoteNotification and
// NotificationServices. A local notification's script object holds a wrapper of one platform
// notification; a remote one holds a copy of a received record. Calls on a script object
// whose native record is gone answer 0, false or null and change nothing. Main thread only.

void LocalNotification_InitWrapper(ScriptingObject* self);
void LocalNotification_Destroy(ScriptingObject* self);
double LocalNotification_GetFireDate(ScriptingObject* self);
void LocalNotification_SetFireDate(ScriptingObject* self, double seconds);
ScriptingObjectPtr LocalNotification_get_timeZone(ScriptingObject* self);
void LocalNotification_set_timeZone(ScriptingObject* self, ScriptingObject* name);
std::int32_t LocalNotification_get_repeatInterval(ScriptingObject* self);
void LocalNotification_set_repeatInterval(ScriptingObject* self, std::int32_t interval);
std::int32_t LocalNotification_get_repeatCalendar(ScriptingObject* self);
void LocalNotification_set_repeatCalendar(ScriptingObject* self, std::int32_t calendar);
ScriptingObjectPtr LocalNotification_get_alertBody(ScriptingObject* self);
void LocalNotification_set_alertBody(ScriptingObject* self, ScriptingObject* text);
ScriptingObjectPtr LocalNotification_get_alertAction(ScriptingObject* self);
void LocalNotification_set_alertAction(ScriptingObject* self, ScriptingObject* text);
bool LocalNotification_get_hasAction(ScriptingObject* self);
void LocalNotification_set_hasAction(ScriptingObject* self, bool value);
ScriptingObjectPtr LocalNotification_get_alertLaunchImage(ScriptingObject* self);
void LocalNotification_set_alertLaunchImage(ScriptingObject* self, ScriptingObject* text);
std::int32_t LocalNotification_get_applicationIconBadgeNumber(ScriptingObject* self);
void LocalNotification_set_applicationIconBadgeNumber(ScriptingObject* self, std::int32_t value);
ScriptingObjectPtr LocalNotification_get_soundName(ScriptingObject* self);
void LocalNotification_set_soundName(ScriptingObject* self, ScriptingObject* text);
ScriptingObjectPtr LocalNotification_get_defaultSoundName();

ScriptingObjectPtr RemoteNotification_get_alertBody(ScriptingObject* self);
bool RemoteNotification_get_hasAction(ScriptingObject* self);
std::int32_t RemoteNotification_get_applicationIconBadgeNumber(ScriptingObject* self);
ScriptingObjectPtr RemoteNotification_get_soundName(ScriptingObject* self);
void RemoteNotification_Destroy(ScriptingObject* self);

// Null before the platform delivered a token.
ScriptingObjectPtr NotificationServices_get_deviceToken();
void NotificationServices_RegisterForRemoteNotifications();
// Schedules a copy of the notification's properties; nothing for a destroyed one.
void NotificationServices_ScheduleLocalNotification(ScriptingObject* notification);
void NotificationServices_CancelAllLocalNotifications();
std::int32_t NotificationServices_get_localNotificationCount();
std::int32_t NotificationServices_get_remoteNotificationCount();
// Binds the script object to a copy of the received notification; an index outside the list
// raises IndexOutOfRangeException.
void NotificationServices_InternalGetLocalNotification(std::int32_t index, ScriptingObject* notification);
void NotificationServices_InternalGetRemoteNotification(std::int32_t index, ScriptingObject* notification);
