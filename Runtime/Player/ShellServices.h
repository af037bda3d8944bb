#pragma once

#include <cstdint>

struct VeltaFrameStats;

// The services of the app shell that the player core calls. The shell installs its table at
// start-up; an empty entry (a run without a shell: tests, tools) gets the default noted by it.
struct ShellServiceTable
{
    // The engine quit: runs the shell's quit handler or ends the process. Default: nothing.
    void (*quitApplication)() = nullptr;
    // The engine stopped without quitting: no further frame runs. Default: nothing.
    void (*destroyDisplayLink)() = nullptr;
    // Motion sensors: start at graphics start, read every frame. Default: nothing.
    void (*startMotionSensors)() = nullptr;
    void (*readDeviceMotion)() = nullptr;
    bool (*isGyroAvailable)() = nullptr;
    // The engine is about to shut down (the shell reports the run first). Default: nothing.
    void (*engineWillShutDown)() = nullptr;
    // Game controllers, polled once per frame after the touches are published.
    void (*pollGameControllers)() = nullptr;
    int (*gameControllerCount)() = nullptr;
    void (*gameControllerName)(int index, char* buffer, int size) = nullptr;
    // The end of a rendered frame. Default: nothing.
    void (*presentFrame)(const VeltaFrameStats* stats) = nullptr;
    // The engine's graphics device is ready (after ShellNotifyGfxInited). Default: nothing.
    void (*gfxInited)() = nullptr;
    // The displays the shell drives. Default: one.
    int (*displayCount)() = nullptr;
    // The on-screen keyboard. Default: no keyboard (queries answer false, texts are empty).
    void (*keyboardSetParams)(int type, int autocorrection, bool multiline, bool secure,
                              int alert, const char* text, const char* placeholder) = nullptr;
    void (*keyboardShow)() = nullptr;
    void (*keyboardHide)() = nullptr;
    void (*keyboardSetText)(const char* text) = nullptr;
    // UTF-8, valid until the next keyboard call.
    const char* (*keyboardGetText)() = nullptr;
    bool (*keyboardIsActive)() = nullptr;
    bool (*keyboardIsDone)() = nullptr;
    bool (*keyboardWasCanceled)() = nullptr;
    void (*keyboardSetInputHidden)(bool hidden) = nullptr;
    bool (*keyboardExists)() = nullptr;
    void (*keyboardSelection)(std::int32_t* start, std::int32_t* length) = nullptr;
};

// The installed table (never null; all entries empty until the shell installs one). The
// table is copied.
const ShellServiceTable* GetShellServices();
void InstallShellServices(const ShellServiceTable& table);
void ResetShellServices();

// Answered by the platform layer: the screen density of the device.
float ShellScreenDpi();
// The displays the shell drives; 1 without a shell.
int ShellDisplayCount();
// The application's idle timer: the shell answers and records every change.
bool ShellIdleTimerEnabled();
void ShellSetIdleTimerEnabled(bool enabled);
// How often the idle timer was set since start (the shell records each call).
int ShellIdleTimerChangeCount();

// The rendering API the shell chose at start-up: 0 none, 2 OpenGL ES 2, 3 OpenGL ES 3,
// 4 Metal. A run without a shell has none until it sets one.
int ShellSelectedRenderingApi();
void ShellSetSelectedRenderingApi(int api);
// Graphics are initialised: the shell may show the game view (its gfxInited service runs).
void ShellNotifyGfxInited();
bool ShellGfxInited();
