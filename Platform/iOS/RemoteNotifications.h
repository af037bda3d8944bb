#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The platform's push notifications. There is no push service here: registration yields a
// device token that is the same on every run, and payloads (JSON objects) come from tests or
// from "remote-notification*.json" files dropped into the data folder. Main thread.

using RemoteRegistrationHandler = void (*)(const std::vector<std::uint8_t>& deviceToken);
using RemotePayloadHandler = void (*)(const std::string& payloadJson);
// Told why a payload was refused.
using RemoteRefusalHandler = void (*)(const std::string& reason);
void SetRemoteNotificationHandlers(RemoteRegistrationHandler registered, RemotePayloadHandler received,
                                   RemoteRefusalHandler refused);

// Hands the device token to the registration handler.
void RegisterForRemoteNotifications();
std::vector<std::uint8_t> RemoteNotificationDeviceToken();
// A payload that is not a JSON object is refused: the failure handler gets the reason and
// nothing is delivered. True when it was delivered.
bool InjectRemoteNotification(const std::string& payloadJson);
// Delivers and removes the dropped payload files of the folder, oldest name first; a file that
// does not parse is reported and removed as well. Returns the number delivered.
int DeliverDroppedRemoteNotifications(const std::string& dataFolder);
