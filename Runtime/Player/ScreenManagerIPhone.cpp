#include "Runtime/Player/ScreenManagerIPhone.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Player/ShellServices.h"

#include <utility>

namespace
{
IPhoneScreenState s_ScreenState;

constexpr int kAwakeSleepTimeoutSeconds = 15;
constexpr int kNeverSleep = -1;

bool IsPortrait(int orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// Landscape views reported as portrait turn by a quarter, and the other way round.
int OrientationFittingShape(int width, int height, int orientation)
{
    if (height < width && IsPortrait(orientation))
        return orientation == 1 ? 3 : 4;
    if (width < height && IsLandscape(orientation))
        return orientation == 3 ? 2 : 1;
    return orientation;
}
} // namespace

IPhoneScreenState& GetIPhoneScreenState()
{
    return s_ScreenState;
}

void SwapRequestedSizeForOrientation(int orientation)
{
    IPhoneScreenState& state = s_ScreenState;
    if (state.requestedWidth <= 0 || state.requestedHeight <= 0)
        return;
    const bool tooWide = IsPortrait(orientation) && state.requestedHeight < state.requestedWidth;
    const bool tooTall = IsLandscape(orientation) && state.requestedWidth < state.requestedHeight;
    if (tooWide || tooTall)
        std::swap(state.requestedWidth, state.requestedHeight);
}

int SetScreenSizeAndOrientation(int width, int height, int orientation)
{
    IPhoneScreenState& state = s_ScreenState;
    state.systemWidth = width;
    state.systemHeight = height;
    state.orientation = orientation;
    if (orientation == 0)
        return 0;
    orientation = OrientationFittingShape(width, height, orientation);
    state.orientation = orientation;
    SwapRequestedSizeForOrientation(orientation);
    state.width = state.requestedWidth > 0 ? state.requestedWidth : width;
    state.height = state.requestedHeight > 0 ? state.requestedHeight : height;
    return orientation;
}

void SetScreenSize(int width, int height)
{
    s_ScreenState.width = width;
    s_ScreenState.height = height;
    if (RenderManager* renderManager = GetRenderManagerPointer())
        renderManager->UpdateForScreenSize();
}

int RequestedOrientationEntry()
{
    return s_ScreenState.orientationRequestPending ? s_ScreenState.requestedOrientation
                                                   : s_ScreenState.orientation;
}

void RequestedRenderingSizeEntry(int* width, int* height)
{
    const IPhoneScreenState& state = s_ScreenState;
    *width = state.requestedWidth > 0 ? state.requestedWidth : state.width;
    *height = state.requestedHeight > 0 ? state.requestedHeight : state.height;
}

bool OrientationRequestPendingEntry()
{
    return s_ScreenState.orientationRequestPending;
}

bool AutorotationEnabledEntry()
{
    return s_ScreenState.autorotationRequested;
}

void ClearOrientationRequestEntry()
{
    s_ScreenState.orientationRequestPending = false;
    s_ScreenState.requestedOrientation = 0;
}

bool IsOrientationAllowedEntry(int orientation)
{
    const ScreenManager* manager = GetScreenManagerPointer();
    if (manager == nullptr || orientation < 1 || orientation > 31)
        return false;
    return (manager->GetAllowedAutorotation() >> (orientation - 1) & 1) != 0;
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    s_ScreenState.requestedWidth = width;
    s_ScreenState.requestedHeight = height;
    SwapRequestedSizeForOrientation(GetRequestedOrientation());
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {s_ScreenState.width, s_ScreenState.height, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return ShellIdleTimerEnabled() ? kAwakeSleepTimeoutSeconds : kNeverSleep;
}

void ScreenManagerIPhone::SetSleepTimeout(int seconds)
{
    ShellSetIdleTimerEnabled(seconds != kNeverSleep);
}

int ScreenManagerIPhone::GetWidth() const
{
    return s_ScreenState.width;
}

int ScreenManagerIPhone::GetHeight() const
{
    return s_ScreenState.height;
}

float ScreenManagerIPhone::GetDPI() const
{
    return ShellScreenDpi();
}

void ScreenManagerIPhone::SetRequestedOrientation(int orientation)
{
    ScreenManager::SetRequestedOrientation(orientation);
    s_ScreenState.requestedOrientation = orientation;
    s_ScreenState.autorotationRequested = orientation == kAutoRotationOrientation;
    s_ScreenState.orientationRequestPending = true;
    SwapRequestedSizeForOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_ScreenState.orientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintfToConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void InitializeScreenManager()
{
    if (GetScreenManagerPointer() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
}

void ReleaseScreenManager()
{
    delete GetScreenManagerPointer();
    SetScreenManager(nullptr);
}
