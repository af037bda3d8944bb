#pragma once

#include <cstdint>

class GfxDevice;

// Graphics device event kinds.
enum GraphicsDeviceEventKind
{
    kGraphicsDeviceInitialized = 0,
    kGraphicsDeviceShutdown = 1,
};

// Called by the graphics back ends: with kind 0 after a device is created, with kind 1 before
// it is destroyed. A device-initialised event records the renderer kind that the plug-in
// graphics interface reports; then every hook of the global device-event array hears the kind.
void RaiseGraphicsDeviceEvent(GfxDevice* device, uint32_t rendererKind, int eventKind);
