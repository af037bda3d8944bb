#pragma once

#include <cstdint>
#include <vector>

class LowerResBlitTexture;

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// Orientations: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right,
// 5 automatic rotation.
enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the allowed-autorotation mask.
enum AutorotationBit
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8,
};

// The engine's view of the output screen: size and resolution requests, orientation and
// autorotation permissions, cursor, focus, sleep timeout and stereo. The base keeps the
// platform-independent state, the two-step resolution change (request now, apply at a safe
// point of the frame) and a default for every query; the platform subclass overrides what the
// device really does. One global instance, main thread only.
class ScreenManager
{
public:
    static constexpr int kNoRequest = -1;

    virtual ~ScreenManager() = default;

    // Stores the four values as the pending request (a later request replaces all four).
    // fullscreen: -1 none, 1 fullscreen, any other value windowed.
    virtual void RequestResolution(int width, int height, int fullscreen, int preferredRefreshRate);
    // Carries out the pending request through SetResolutionImmediate, unset values taken from
    // the current state; false when nothing was pending.
    virtual bool ApplyPendingResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    // Which display the following rendering is for.
    virtual void SetCurrentDisplay(int display);
    virtual std::vector<ScreenResolution> GetSupportedResolutions() const;
    virtual ScreenResolution GetCurrentResolutionEntry() const;
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const;
    virtual void SetShowCursor(bool visible);
    // 1: locked.
    virtual int GetCursorLockMode() const;
    virtual void SetCursorLockMode(int mode);
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int seconds);
    virtual bool GetIsFocused() const;
    // Stores the flag and shows the cursor only when it is wanted and not locked.
    virtual void SetIsFocused(bool focused);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Requests again what is pending, unset values taken from the current state.
    virtual void ReapplyResolution();
    virtual float GetDPI() const;
    virtual bool IsFullscreen() const;
    // When true the frame loop renders each display once per stereo eye.
    virtual bool IsStereoEnabled() const;
    virtual void SetRequestedOrientation(int orientation);
    virtual int GetScreenOrientation() const;
    virtual void SetScreenOrientation(int orientation);
    // Sets or clears the bit, then asks the shell to re-evaluate the device orientation.
    virtual void SetAllowedAutorotation(int orientationBit, bool enabled);

    // Stores the flag; false also unlocks the cursor.
    void SetAllowCursorLock(bool allowed);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // The player settings' autorotation permissions become the allowed-autorotation mask.
    void ApplyOrientationSettings();
    // Requests the orientation of the player settings' default orientation 0 to 3; other
    // values request nothing.
    void ApplyDefaultOrientation(int setting);

    // The hidden texture through which the present step blits a surface smaller than the
    // screen, made on first call (and again should the object have been destroyed); null
    // without the texture classes.
    LowerResBlitTexture* GetLowerResBlitTexture();

    int GetAllowedAutorotation() const { return m_AllowedAutorotation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool HasPendingResolution() const;

protected:
    // The width and height a request resolves to, and the other two values likewise.
    ScreenResolution ResolvePendingResolution(bool& fullscreen) const;

    int m_PendingWidth = kNoRequest;
    int m_PendingHeight = kNoRequest;
    int m_PendingFullscreen = kNoRequest;
    int m_PendingRefreshRate = kNoRequest;
    bool m_CursorShownWish = true;
    bool m_AllowCursorLock = true;
    bool m_Focused = false;
    bool m_Fullscreen = false;
    int m_AllowedAutorotation = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = kScreenOrientationUnknown;
    // Kept by instance id: the object goes with the others at shutdown, before this manager.
    std::int32_t m_LowerResBlitTextureId = 0;
};

// Asked after every change of the allowed autorotation: the app shell lets its view
// controllers re-evaluate the device orientation. Null: nobody is asked.
using ScreenRotationHook = void (*)();
void SetScreenRotationHook(ScreenRotationHook hook);

// The global screen manager, or null before engine start-up and after shutdown. The
// platform's start-up installs its subclass; the caller keeps ownership.
ScreenManager* GetScreenManagerPointer();
void SetScreenManager(ScreenManager* manager);
