#pragma once

#include "Runtime/GfxDevice/GfxDeviceFwd.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Which device the engine talks to and whether a recording client stands in front of the back
// end: decided once at start-up, torn down at shutdown. The globals are plain words written on
// the main thread during start-up and shutdown only (the render-thread identity excepted).

// The player-loop slot of the device's per-frame step.
inline constexpr int kGfxDeviceFrameStepSlot = 66;

// At runtime initialisation: the first of "force-gfx-direct", "force-gfx-st", "force-gfx-mt"
// present among the launch arguments forces the threading; none leaves it as it is.
void ReadGfxThreadingOptions();
// Whether the argument "-" + name is present.
bool RecordGfxLaunchOption(const char* name);

GfxThreadingOverride GetGfxThreadingOverride();
void SetGfxThreadingOverride(GfxThreadingOverride value);
GfxThreadingMode GetGfxThreadingMode();
void SetGfxThreadingMode(GfxThreadingMode mode);

// The renderer id for the app shell's rendering API (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal;
// anything else the null renderer).
GfxDeviceRenderer RendererForRenderingApi(int renderingApi);
// Whether a renderer may run behind the threaded client.
bool RendererSupportsThreadedClient(GfxDeviceRenderer renderer);

// What the threading decision gives for a renderer, the processor count, an interactive run
// and the override: the creation flags (threaded and direct bits).
std::uint32_t DecideGfxCreationFlags(GfxDeviceRenderer renderer, int processorCount,
                                     bool interactive, GfxThreadingOverride threadingOverride);

// Chooses renderer and threading, creates the device and makes it current: the texture-id
// map and the render-texture id map are created, the back buffer is bound and the frame step
// installed. Null (the reason logged, nothing changed) when no device could be created. With
// kGfxCreateDetached only the device is made and the capabilities finished.
GfxDevice* InitializeGraphicsDevice(std::uint32_t flags);
// The back end itself for a renderer id; null for an id no back end serves or when the back
// end cannot start.
GfxDevice* CreateDirectGfxDevice(GfxDeviceRenderer renderer, std::uint32_t flags);
// With kGfxCreateDirect the back end itself; otherwise a client in front of it.
GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, std::uint32_t flags);
// Destroys the current device and the tables that live with it; nothing without a device.
void DestroyGfxDevice();

// The back end that the client's worker drives; the calling thread becomes the render thread.
void SetRenderThreadDevice(GfxDevice* device);
void SetRenderThreadId();
// True without a render-thread device, or on the render thread.
bool IsRenderThreadOrUnthreaded();
void DestroyRenderThreadDevice();

// Completes the current device's deferred job fences.
void SyncGfxDeviceJobFences();
// The per-frame step of the device in the player loop.
void GfxDeviceFrameStep();
