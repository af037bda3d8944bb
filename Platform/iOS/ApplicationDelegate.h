#pragma once

struct PlatformEvent;

// What the application tells its delegate, on the main thread: the lifecycle callbacks and,
// through HandleEvent, every other platform event (touches, sensors, keyboard, window).
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() = 0;
    virtual void DidBecomeActive() = 0;
    virtual void WillResignActive() = 0;
    virtual void DidEnterBackground() = 0;
    virtual void WillEnterForeground() = 0;
    virtual void DidReceiveMemoryWarning() = 0;
    virtual void WillTerminate() = 0;
    virtual bool OpenUrl(const char* url, const char* sourceApplication) = 0;
    virtual void HandleEvent(const PlatformEvent& event) = 0;
};
