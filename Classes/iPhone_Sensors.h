#pragma once

// The bridge from the motion sensors and the game controllers to the engine's input: the
// accelerometer's readings as they arrive, the gyroscope and device motion once per frame,
// the controllers' sticks, buttons and motion once per frame as joystick axes and buttons.
// Vectors are turned into the frame of the content orientation. Main thread.

struct Quaternionf4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

void ShellStartMotionSensors();
void ShellStopMotionSensors();
void ShellReadDeviceMotion();
bool ShellIsGyroAvailable();
bool ShellIsCompassAvailable();
void ShellPollGameControllers();
int ShellGameControllerCount();
void ShellGameControllerName(int index, char* buffer, int size);

// The orientation remaps (z unchanged) and the attitude remap.
void RemapToOrientation(int orientation, float& x, float& y);
Quaternionf4 RemapAttitude(int orientation, const Quaternionf4& attitude);
Quaternionf4 FromToRotation(const float from[3], const float to[3]);
// Forgets the controllers' pause flags and the estimated attitude (tests).
void ResetSensorState();
