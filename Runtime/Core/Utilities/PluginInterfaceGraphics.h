#pragma once

#include "Runtime/Core/Utilities/PluginInterfaceRegistry.h"

#include <cstdint>

// Receives the graphics device event kind: 0 after the device is initialised, 1 before it
// shuts down.
using GraphicsDeviceEventCallback = void (*)(int eventKind);

// The engine's graphics interface for plug-ins: the active renderer and the device events.
struct GraphicsPluginInterface
{
    uint32_t (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(GraphicsDeviceEventCallback callback);
};

inline constexpr InterfaceGUID kGraphicsPluginInterfaceGUID = {0x7cba0a9ca4ddb544ULL,
                                                               0x8c5ad4926eb17b11ULL};

// The renderer kind that GetRenderer answers before any device has been initialised.
inline constexpr uint32_t kGraphicsPluginRendererUnknown = 4;

// Stores the renderer kind that a device-initialised event reported.
void SetGraphicsPluginRenderer(uint32_t rendererKind);

GraphicsPluginInterface* GetGraphicsPluginInterface();

// Start-up (order 0): fills the table and registers it under its GUID.
void RegisterGraphicsPluginInterface();
