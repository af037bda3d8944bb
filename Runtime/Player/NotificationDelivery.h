#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlatformLocalNotification;

// A received push notification, parsed from its payload: the "aps" entries and every other
// top-level entry as user info (a JSON object text, empty when there is none).
struct RemoteNotificationRecord
{
    basic_string alertBody;
    bool hasAction = true;
    std::int32_t badge = 0;
    basic_string soundName;
    std::string userInfoJson;
};

// What the application delegate hands the engine: received notifications, the push device
// token and registration failures. The received lists keep arrival order. Main thread.
void DidReceiveLocalNotificationEntry(const PlatformLocalNotification& notification);
void DidReceiveRemoteNotificationEntry(const std::string& payloadJson);
void DidRegisterForRemoteNotificationsEntry(const std::vector<std::uint8_t>& token);
void DidFailToRegisterForRemoteNotificationsEntry(const char* error);

// A payload that is no JSON object gives the default record.
RemoteNotificationRecord ParseRemoteNotification(const std::string& payloadJson);

const std::vector<PlatformLocalNotification>& ReceivedLocalNotifications();
const std::vector<RemoteNotificationRecord>& ReceivedRemoteNotifications();
// Null before a token was delivered.
const std::vector<std::uint8_t>* RemoteNotificationToken();
const basic_string& RemoteRegistrationError();
void ForgetReceivedNotifications();

// Connects the platform's notification centre and push layer to these entries.
void InstallNotificationDelivery();
// Once a frame: due local notifications and the payload files dropped into the data folder.
void ServeNotifications(const std::string& dataFolder);

// The repeat calendars by number (0 gregorian ... 10 iso8601).
inline constexpr int kCalendarIdentifierCount = 11;
const char* CalendarIdentifierName(int index);
// -1 for an identifier outside the table.
int CalendarIdentifierIndex(const char* name);
