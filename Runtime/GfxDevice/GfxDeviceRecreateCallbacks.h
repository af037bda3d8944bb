#pragma once

#include "Runtime/Core/Utilities/CallbackArray.h"

// Hooks of the modules that keep objects on the graphics device and must make them again when
// the device's resources were recreated (a lost device got back). Main thread.
CallbackArray<>& GetGfxDeviceRecreateCallbacks();

// After the device's resources were recreated: every render texture gives up its surfaces
// (they are made again on next use), then the hooks run in registration order.
void NotifyGfxDeviceResourcesRecreated();
