#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct GameControllerState;
struct PlatformEvent;

// The one interface through which tests drive the platform: touches, sensor readings,
// lifecycle changes, keyboard input and game controllers. Injected events join the running
// application's queue at its next turn (or its first, when injected before it runs), in
// the order they were injected.
namespace PlatformTestInput
{
void Inject(const PlatformEvent& event);
// Phase 0 began, 1 moved, 3 ended, 4 cancelled; location in window points.
void InjectTouch(std::uint64_t identity, std::int32_t phase, float x, float y,
                 std::int32_t tapCount = 1, double timestamp = 0.0);
void InjectAcceleration(float x, float y, float z, double timestamp);
void InjectGyroscope(float x, float y, float z);
// kActivate, kResignActive, kEnterBackground, kEnterForeground, kMemoryWarning, kTerminate.
void InjectLifecycle(std::int32_t kind);
void InjectKeyboardText(const std::string& text);
void InjectKeyboardDeleteBackward();
void InjectKeyboardSelection(std::int32_t start, std::int32_t length);
void InjectKeyboardDone();
void InjectKeyboardCancel();
// The system keyboard moved to the frame (window points).
void InjectKeyboardFrame(float x, float y, float width, float height);
void InjectResize(int width, int height);
// The device turned to the orientation (1 to 4).
void InjectDeviceRotation(std::int32_t orientation);
void InjectOpenUrl(const std::string& url);
void ConnectGameController(const GameControllerState& state);
void DisconnectGameControllers();

// Called before each firing of the display links with the number of firings so far; tests
// inject there what should arrive between two frames.
void SetTickScript(std::function<void(long tick)> script);
// Drops what was injected and the script.
void Reset();

// The application's side: moves the injected events into its queue; runs the script.
void DrainInto(void (*post)(const PlatformEvent& event));
void RunTickScript();
} // namespace PlatformTestInput
