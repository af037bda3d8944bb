#pragma once

// The device tests and feedback that the engine asks of the platform: the running system's
// version, whether the device is a phone, and vibration (this machine has no motor; the calls
// are counted).

// True unless the running system's version (the kernel release here) is the smaller, compared
// component by component as numbers.
bool IsSystemVersionAtLeast(const char* version);
// The running system's version text, read once.
const char* RunningSystemVersion();
// True when the device's hardware model begins with "iPhone"; computed on the first call.
bool IsIPhoneDevice();
// Whether a hardware model text names a phone.
bool IsPhoneModel(const char* hardwareModel);
void Vibrate();
int VibrationCount();
