#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// A posted notification: its name, the object that posted it and what it carries.
struct Notification
{
    std::string name;
    const void* object = nullptr;
    // A dictionary payload ("url", "sourceApplication", ...); empty when there is none.
    std::map<std::string, std::string> userInfo;
    // Any other payload (a token, an error, a notification object), as its text.
    std::string payload;
};

// The default notification center of the shell: observers by name, called in registration
// order on the main thread. Observers are never removed while the process lives.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    void AddObserver(const std::string& name, Observer observer);
    void Post(const Notification& notification);
    int ObserverCount(const std::string& name) const;
    // The notifications posted so far (the shell's tests read them).
    const std::vector<Notification>& Posted() const { return m_Posted; }
    void Reset();

private:
    std::multimap<std::string, Observer> m_Observers;
    std::vector<Notification> m_Posted;
};

// Posts with the application delegate as the object and the payload.
void ShellPostAppNotification(const std::string& name,
                              const std::map<std::string, std::string>& userInfo,
                              const std::string& payload = std::string());
// Posts with the root view controller as the object and nothing else.
void ShellPostNotification(const std::string& name);

// The application notifications that lifecycle listeners observe.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
