#pragma once

#include <vector>

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// The engine's screen and window manager: what scripts ask of the screen (resolution,
// orientation, sleep time-out, cursor) and what the platform reports back. Each platform
// derives its own; the base keeps the requests and the trivial answers. One global instance,
// main thread only.
class ScreenManager
{
public:
    static constexpr int kNoRequest = -1;

    virtual ~ScreenManager() = default;

    // Records the request; ApplyRequestedResolution carries it out later in the frame.
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // True when a pending request was applied (the request is then done).
    virtual bool ApplyRequestedResolution();
    virtual bool IsFullscreen() const { return m_Fullscreen; }
    virtual void SelectDisplay(int) {}
    virtual std::vector<ScreenResolution> GetResolutions() const;
    virtual ScreenResolution GetCurrentResolutionCopy() const { return GetCurrentResolution(); }
    virtual ScreenResolution GetCurrentResolution() const = 0;
    virtual int GetScreenSleepTimeout() const { return -1; }
    virtual void SetScreenSleepTimeout(int) {}
    virtual bool GetCursorInside() const { return m_CursorInside; }
    virtual void SetCursorInside(bool inside) { m_CursorInside = inside; }
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Requests again what was requested last, with unset values taken from the current state.
    virtual void ReapplyRequestedResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetFullscreenFlag() const { return m_Fullscreen; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_Orientation; }
    virtual void SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    // orientationBit: 1 portrait, 2 portrait upside down, 4 landscape left, 8 landscape right.
    virtual void SetAllowedAutorotation(int orientationBit, bool allowed);
    // Which display the following rendering is for; most platforms have one.
    virtual void SetCurrentDisplay(int) {}

    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    // The orientation last requested (0: none).
    int RequestedOrientation() const { return m_RequestedOrientation; }
    bool IsCursorLocked() const { return m_CursorLocked; }
    void SetCursorLocked(bool locked) { m_CursorLocked = locked; }
    void ReleaseCursorLock() { m_CursorLocked = false; }

protected:
    int m_RequestedWidth = kNoRequest;
    int m_RequestedHeight = kNoRequest;
    int m_RequestedFullscreen = kNoRequest;
    int m_RequestedRefreshRate = kNoRequest;
    bool m_ResolutionRequestPending = false;
    bool m_Fullscreen = true;
    bool m_CursorInside = false;
    bool m_CursorLocked = false;
    int m_Orientation = 0;
    int m_RequestedOrientation = 0;
    int m_AllowedOrientations = 0xf;
};

// The installed screen manager, or null before engine start-up and after shutdown. The
// platform's screen manager installs itself; the caller keeps ownership.
ScreenManager* GetScreenManagerPointer();
void SetScreenManager(ScreenManager* manager);
