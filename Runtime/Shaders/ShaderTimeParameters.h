#pragma once

struct Vector4f;

// The five built-in time vectors shaders read ("_Time", "_SinTime", "_CosTime", "_PiTime",
// "velta_DeltaTime") from a time and the frame's plain and smoothed delta times, both clamped to
// 0.005 to 0.2 seconds.
void ComputeShaderTimeParameters(float time, float deltaTime, float smoothDeltaTime,
                                 Vector4f out[5]);
// Writes them into the device's built-in vectors; a negative time stands for the time since
// the level was loaded. Nothing happens without a device.
void SetShaderTimeParameters(float time);
