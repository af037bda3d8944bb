#pragma once

struct VRDeviceDefinition;

// The definitions that device implementations registered, in registration order. Main thread.

// Keeps a copy of the definition; an earlier one with the same name (ASCII case ignored) is
// removed first, so the later copy wins.
void RegisterVRDevice(const VRDeviceDefinition& definition);
// The first registered definition whose name equals `name` ignoring ASCII case, or null. Valid
// until the next registration or clearing; a device keeps its own copy.
const VRDeviceDefinition* FindVRDeviceDefinition(const char* name);
// The built-in definitions that can run here: "None" (no device). The Cardboard device needs
// its phone-side libraries and is not registered on this platform.
void RegisterBuiltinVRDevices();
void ClearVRDeviceRegistry();

// The name that requests no device.
inline constexpr const char* kNoVRDeviceName = "None";
