#pragma once

#include "Runtime/GfxDevice/ScreenManager.h"

#include <cstdint>

// The screen as the app shell reports it and as scripts asked for it. The shell writes the
// view's size and orientation through the entry points below and reads back the requests.
// Orientations: 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape
// right; requests may also be 5 (auto-rotation).
struct IPhoneScreenState
{
    std::int32_t systemWidth = 0;
    std::int32_t systemHeight = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t orientation = 0;
    // <= 0: no resolution requested.
    std::int32_t requestedWidth = -1;
    std::int32_t requestedHeight = -1;
    std::int32_t requestedOrientation = 0;
    bool orientationRequestPending = false;
    bool autorotationRequested = false;
};

IPhoneScreenState& GetIPhoneScreenState();

inline constexpr int kAutoRotationOrientation = 5;

// The iOS screen manager: the size and orientation come from the shell; a requested size
// takes the shape of the orientation in force.
class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    // The shell resizes its surfaces itself.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    // 15 while the idle timer is enabled, -1 while it is disabled.
    int GetSleepTimeout() const override;
    // -1 disables the idle timer, any other value enables it.
    void SetSleepTimeout(int seconds) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void SetRequestedOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Refused: the shell alone sets the orientation.
    void SetScreenOrientation(int orientation) override;
};

// Stores the size and orientation the shell reports, corrects an orientation that does not
// fit the view's shape and returns the orientation stored (0 stays 0).
int SetScreenSizeAndOrientation(int width, int height, int orientation);
// The rendering size; the render manager is told when it exists.
void SetScreenSize(int width, int height);
// A portrait orientation gets the taller shape of a requested size, a landscape one the wider.
void SwapRequestedSizeForOrientation(int orientation);

int RequestedOrientationEntry();
void RequestedRenderingSizeEntry(int* width, int* height);
bool OrientationRequestPendingEntry();
bool AutorotationEnabledEntry();
void ClearOrientationRequestEntry();
bool IsOrientationAllowedEntry(int orientation);

// Creates the one instance and installs it as the global screen manager; destroys it again
// (nothing when there is none).
void InitializeScreenManager();
void ReleaseScreenManager();
