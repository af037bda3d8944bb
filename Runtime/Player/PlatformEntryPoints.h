#pragma once

#include <cstdint>

// The plain functions through which the app shell drives the engine: the start-up stages,
// frames, pause and focus, memory warnings, termination and the display table. Main thread.

// Launch: the "res:" handler, the engine without graphics and the start-up orientation of
// the player settings. False when the engine did not start (the caller reports and exits).
bool InitEngineWithoutGraphics(const char* dataFolder, const char* bundleFolder);
// Applies the player settings' allowed autorotation and default orientation to the screen.
void ApplyStartupOrientation();
enum class GraphicsStartResult
{
    kStarted,
    // No graphics device of the selected rendering API could be made.
    kDeviceFailed,
    // The device exists, but the engine's graphics start (the global managers' assets) failed.
    kGraphicsFailed,
};
// First activation: the graphics device of the selected rendering API (batch mode forces
// direct graphics without a render thread), the engine's graphics start, the motion sensors
// and a fresh touch table.
GraphicsStartResult InitEngineGraphicsEntry(bool batchMode);
// The first scene, loaded synchronously.
void AfterGraphicsStarted();
// The engine down: the "res:" handler, the player cleanup, the graphics device and the runtime
// basics. Once; later calls do nothing.
void ShutdownEngineEntry();
bool IsEngineShutDown();

// One frame of the player loop. A quit request shuts the engine down and quits the
// application; a stop request shuts it down and stops the display link. True when either
// happened.
bool RunFrameEntry();
bool RunPlayerLoopFrameEntry(bool batch);
// Before each frame while running: the first frame resets the input; every frame reads the
// device motion and publishes the touches.
void BeforeFrameEntry();
// Every repaint: shows the on-screen keyboard when a show is pending.
void RepaintEntry();

void SetApplicationFocus(bool focused);
void HandleLowMemoryWarning();
void VeltaPause(int pause);
bool IsPlayerPaused();
// 0 running, 1 paused by a device, 2 paused.
void SetPlayerPause(int newState, bool notify);
void BeforePauseEntry();
void AfterResumeEntry();
// Slot 29: display changes and the pause and resume messages queued above.
void DeliverPendingApplicationNotifications();

// The build's rendering APIs in preference order (2 GL ES 2, 3 GL ES 3, 4 Metal), at most
// `max`; [2] when the build names none that is known.
int SelectRenderingApiList(int max, int* out);

// The display table: at most 8 platform displays with their rendering sizes.
struct DisplayEntry
{
    const void* display = nullptr;
    std::int32_t renderingWidth = 0;
    std::int32_t renderingHeight = 0;
};
inline constexpr int kMaxDisplays = 8;
void UpdateDisplayListEntry(const void* const* displays, int count);
void DisplaySurfaceRecreated(const void* display);
DisplayEntry* GetDisplayEntry(int index);
int GetDisplayEntryCount();
bool IsDisplayRenderingActive(int index);
// How the display manager fills an entry's rendering size from its surface; null: unchanged.
using DisplaySizeQuery = void (*)(const void* display, std::int32_t* width, std::int32_t* height);
void SetDisplaySizeQuery(DisplaySizeQuery query);
int DisplayRelativeMouseAt(float x, float y, int* displayX, int* displayY);

// Forwards for the shell's sensors and game controllers.
void SetJoystickAxisEntry(std::int32_t joystick, std::int32_t axis, float value);
void SetJoystickButtonEntry(std::int32_t keyCode, bool pressed);
std::int32_t KeyCodeForNameEntry(const char* name);
void RecordAccelerationEntry(float x, float y, float z, double timestamp);
void SetGyroRotationRateEntry(int index, float x, float y, float z);
void SetGyroRotationRateUnbiasedEntry(int index, float x, float y, float z);
void SetGravityEntry(int index, float x, float y, float z);
void SetUserAccelerationEntry(int index, float x, float y, float z);
void SetAttitudeEntry(float x, float y, float z, float w);
bool IsGyroAvailableEntry();

// Forgets the pause flags, the display table and the first-frame reset (tests and a second
// run in one process).
void ResetPlatformEntryState();

struct RenderSurfaceBase;
// The main surface was rebuilt: its buffers become the engine's back buffer and render
// target, and its size the screen's.
void UpdateRenderingSurfacesEntry(RenderSurfaceBase* color, RenderSurfaceBase* depth);
