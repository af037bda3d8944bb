#include "Classes/iPhone_Sensors.h"

#include "Classes/ShellPlatform.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/MotionManager.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/PlatformServices.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kButtonCount = 17;
constexpr int kControllerPositions = 4;

struct AggregatedButton
{
    int keyCode = 0;
    bool pressed = false;
};

struct SensorState
{
    bool controllersInitialized = false;
    AggregatedButton buttons[kButtonCount];
    bool pauseFlags[kControllerPositions] = {};
    // Whether the last poll held any aggregated button (else there is nothing to release).
    bool anyPressed = false;
};

SensorState s_Sensors;

const Quaternionf4 kRemapQuaternions[4] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.70710677f, -0.70710677f}, // landscape right
    {0.0f, 0.0f, 1.0f, 0.0f},                // portrait upside down
    {0.0f, 0.0f, -0.70710677f, -0.70710677f}, // landscape left
};

Quaternionf4 Multiply(const Quaternionf4& a, const Quaternionf4& r)
{
    return Quaternionf4{a.w * r.x + a.x * r.w + a.y * r.z - a.z * r.y,
                        a.w * r.y - a.x * r.z + a.y * r.w + a.z * r.x,
                        a.w * r.z + a.x * r.y - a.y * r.x + a.z * r.w,
                        a.w * r.w - a.x * r.x - a.y * r.y - a.z * r.z};
}

int ContentOrientation()
{
    return ShellContentOrientation();
}

void PassVector(int orientation, void (*setter)(int, float, float, float), double x, double y,
                double z)
{
    float fx = float(x), fy = float(y);
    RemapToOrientation(orientation, fx, fy);
    setter(0, fx, fy, float(z));
}

void InitGameControllers()
{
    if (s_Sensors.controllersInitialized)
        return;
    s_Sensors.controllersInitialized = true;
    for (int n = 0; n < kButtonCount; ++n)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "joystick button %d", n);
        s_Sensors.buttons[n].keyCode = KeyCodeForNameEntry(name);
        s_Sensors.buttons[n].pressed = false;
    }
}

void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    if (!(button < kButtonCount))
    {
        std::fprintf(stderr, "Assertion failed: %s in %s\n", "buttonNum < BTN_COUNT",
                     "ReportAggregatedJoystickButton");
        std::abort();
    }
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    SetJoystickButtonEntry(KeyCodeForNameEntry(name), pressed);
    if (pressed)
        s_Sensors.buttons[button].pressed = true;
}

void ReportControllerButton(int joystick, int button, float value)
{
    ReportAggregatedJoystickButton(joystick, button, value != 0.0f);
    SetJoystickAxisEntry(joystick, button, value != 0.0f ? 1.0f : 0.0f);
}

void PollController(int position, const GameControllerState& state)
{
    const int joystick = position + 1;
    if (position < kControllerPositions)
        for (int press = 0; press < state.pausePresses; ++press)
            s_Sensors.pauseFlags[position] = !s_Sensors.pauseFlags[position];
    if (state.extendedGamepad)
    {
        SetJoystickAxisEntry(joystick, 0, state.leftStickX);
        SetJoystickAxisEntry(joystick, 1, -state.leftStickY);
        SetJoystickAxisEntry(joystick, 2, state.rightStickX);
        SetJoystickAxisEntry(joystick, 3, -state.rightStickY);
    }
    else
    {
        SetJoystickAxisEntry(joystick, 0, state.dpadX);
        SetJoystickAxisEntry(joystick, 1, -state.dpadY);
    }
    static constexpr int kExtendedButtons[] = {kPadUp,         kPadRight,    kPadDown,
                                               kPadLeft,       kLeftShoulder, kRightShoulder,
                                               kLeftTrigger,   kRightTrigger, kButtonY,
                                               kButtonB,       kButtonA,     kButtonX};
    for (int i = 0; i < 12; ++i)
    {
        const int element = kExtendedButtons[i];
        if (!state.extendedGamepad && (element == kLeftTrigger || element == kRightTrigger))
            continue;
        ReportControllerButton(joystick, 4 + i, state.buttons[element]);
    }
    const bool paused = position < kControllerPositions && s_Sensors.pauseFlags[position];
    ReportAggregatedJoystickButton(joystick, 0, paused);
    if (position < kControllerPositions)
        s_Sensors.pauseFlags[position] = false;
}
} // namespace

void RemapToOrientation(int orientation, float& x, float& y)
{
    const float inX = x, inY = y;
    switch (orientation)
    {
    case 2:
        x = -inX;
        y = -inY;
        break;
    case 3:
        x = -inY;
        y = inX;
        break;
    case 4:
        x = inY;
        y = -inX;
        break;
    default:
        break;
    }
}

Quaternionf4 RemapAttitude(int orientation, const Quaternionf4& attitude)
{
    if (orientation == 3)
        return Multiply(attitude, kRemapQuaternions[1]);
    if (orientation == 2)
        return Multiply(attitude, kRemapQuaternions[2]);
    if (orientation == 4)
        return Multiply(attitude, kRemapQuaternions[3]);
    return attitude;
}

Quaternionf4 FromToRotation(const float from[3], const float to[3])
{
    const float fromLength = std::sqrt(from[0] * from[0] + from[1] * from[1] + from[2] * from[2]);
    const float toLength = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    if (fromLength < 1.1920929e-7f || toLength < 1.1920929e-7f)
        return Quaternionf4();
    const float f[3] = {from[0] / fromLength, from[1] / fromLength, from[2] / fromLength};
    const float t[3] = {to[0] / toLength, to[1] / toLength, to[2] / toLength};
    const float d = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
    if (d >= 0.999999f)
        return Quaternionf4();
    if (d < -0.999999f)
        return Quaternionf4{0.0f, 0.0f, 1.0f, 0.0f};
    const float s = std::sqrt(2.0f * (1.0f + d));
    Quaternionf4 q{(f[1] * t[2] - f[2] * t[1]) / s, (f[2] * t[0] - f[0] * t[2]) / s,
                   (f[0] * t[1] - f[1] * t[0]) / s, s / 2.0f};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quaternionf4{q.x / length, q.y / length, q.z / length, q.w / length};
}

void ShellStartMotionSensors()
{
    const bool created = GetMotionManager() == nullptr;
    MotionManager* motion = CreateMotionManager();
    if (ShellGyroscopeUpdatesEnabled())
    {
        motion->StartGyroUpdates();
        motion->StartDeviceMotionUpdates();
    }
    const int frequency = GetAccelerometerFrequency();
    if (created && motion->IsAccelerometerAvailable() && frequency > 0)
        motion->StartAccelerometerUpdates(
            1.0 / double(frequency),
            [](const MotionVector& acceleration, double timestamp)
            {
                float x = float(acceleration.x), y = float(acceleration.y);
                RemapToOrientation(ContentOrientation(), x, y);
                RecordAccelerationEntry(x, y, float(acceleration.z), timestamp);
            });
}

void ShellStopMotionSensors()
{
    MotionManager* motion = GetMotionManager();
    if (motion == nullptr)
        return;
    motion->StopGyroUpdates();
    motion->StopDeviceMotionUpdates();
    motion->StopAccelerometerUpdates();
    DestroyMotionManager();
}

void ShellReadDeviceMotion()
{
    MotionVector gyro;
    const MotionManager* motion = GetMotionManager();
    if (motion != nullptr)
        motion->LatestGyroscope(gyro);
    const int orientation = ContentOrientation();
    PassVector(orientation, &SetGyroRotationRateEntry, gyro.x, gyro.y, gyro.z);
    // Device-motion updates never run: its readings stay zero, its attitude the identity.
    PassVector(orientation, &SetGyroRotationRateUnbiasedEntry, 0.0, 0.0, 0.0);
    PassVector(orientation, &SetUserAccelerationEntry, 0.0, 0.0, 0.0);
    PassVector(orientation, &SetGravityEntry, 0.0, 0.0, 0.0);
    const Quaternionf4 attitude = RemapAttitude(orientation, Quaternionf4());
    SetAttitudeEntry(attitude.x, attitude.y, attitude.z, attitude.w);
}

bool ShellIsGyroAvailable()
{
    const MotionManager* motion = GetMotionManager();
    return motion != nullptr && motion->IsGyroAvailable();
}

bool ShellIsCompassAvailable()
{
    return false;
}

void ShellPollGameControllers()
{
    InitGameControllers();
    const int count = GameControllerCount();
    if (count == 0 && !s_Sensors.anyPressed)
        return;
    for (AggregatedButton& button : s_Sensors.buttons)
        button.pressed = false;
    for (int position = 0; position < count; ++position)
    {
        GameControllerState state;
        if (ReadGameController(position, state))
            PollController(position, state);
    }
    s_Sensors.anyPressed = false;
    for (const AggregatedButton& button : s_Sensors.buttons)
    {
        SetJoystickButtonEntry(button.keyCode, button.pressed);
        s_Sensors.anyPressed = s_Sensors.anyPressed || button.pressed;
    }
}

int ShellGameControllerCount()
{
    return GameControllerFrameworkAvailable() ? GameControllerCount() : 0;
}

void ShellGameControllerName(int index, char* buffer, int size)
{
    if (size <= 0)
        return;
    GameControllerState state;
    if (!ReadGameController(index, state, true))
    {
        std::snprintf(buffer, std::size_t(size), "unknown");
        return;
    }
    const char* connection = state.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                             : state.attachedToDevice                                ? "wired"
                                                                                     : "wireless";
    std::snprintf(buffer, std::size_t(size), "[%s,%s] joystick %d by %s",
                  state.extendedGamepad ? "extended" : "basic", connection, index + 1,
                  state.vendorName.c_str());
}

void ResetSensorState()
{
    s_Sensors = SensorState();
}
