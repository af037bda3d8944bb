#include "Classes/NotificationCenter.h"

#include "Classes/VeltaAppController.h"

const char* const kApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    m_Observers.emplace(name, std::move(observer));
}

void NotificationCenter::Post(const Notification& notification)
{
    m_Posted.push_back(notification);
    // Copied: an observer may add observers.
    std::vector<Observer> observers;
    const auto range = m_Observers.equal_range(notification.name);
    for (auto it = range.first; it != range.second; ++it)
        observers.push_back(it->second);
    for (const Observer& observer : observers)
        observer(notification);
}

int NotificationCenter::ObserverCount(const std::string& name) const
{
    return int(m_Observers.count(name));
}

void NotificationCenter::Reset()
{
    m_Observers.clear();
    m_Posted.clear();
}

void ShellPostAppNotification(const std::string& name,
                              const std::map<std::string, std::string>& userInfo,
                              const std::string& payload)
{
    Notification notification;
    notification.name = name;
    notification.object = VeltaAppController::Shared();
    notification.userInfo = userInfo;
    notification.payload = payload;
    NotificationCenter::Default().Post(notification);
}

void ShellPostNotification(const std::string& name)
{
    Notification notification;
    notification.name = name;
    VeltaAppController* controller = VeltaAppController::Shared();
    notification.object = controller != nullptr ? controller->RootViewController() : nullptr;
    NotificationCenter::Default().Post(notification);
}
