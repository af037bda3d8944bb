#pragma once

class GlContext;
struct VeltaFrameStats;
class GfxDeviceStats;

// The engine's side of the GL ES contexts: what the OpenGL ES device calls to set its contexts
// up, make them current and present. The contexts themselves are the shell's. Main thread only.

// The shell services behind the glue; the shell installs them at launch. Any left null does
// nothing (and answers null).
struct GlesShellServices
{
    // Gives the main display its surface record and context.
    void (*initRendering)() = nullptr;
    GlContext* (*mainDisplayContext)() = nullptr;
    void (*presentFrame)(const VeltaFrameStats& stats) = nullptr;
};
void SetGlesShellServices(const GlesShellServices& services);

// The record the OpenGL ES device keeps for the main window.
struct GlesWindowContextRecord
{
    GlContext* context = nullptr;
    bool linearColor = false;
    bool filled = false;
};

// Remembers the context the API choice made, lets the shell set the main display up, makes
// the main display's context current (the chosen context when the display has none) and
// clears the window-context record. True when a context exists.
bool GlesInitContext();
bool GlesIsDeviceUsable();
// A GL ES context is never lost here: no reset needed, recovered.
bool GlesTryRecover(bool* needsReset);
void GlesAcquireMainContext();
void GlesReleaseContext();
GlContext* GlesCurrentContext();
// The context remembered by GlesInitContext.
GlContext* GlesCreatedContext();
// The present's statistics record of the device's frame (null: none, all zero). The frame
// timing counters stay zero: nothing fills them.
VeltaFrameStats FrameStatsOfDevice(const GfxDeviceStats* device);
// Hands the frame's statistics to the shell's present.
void GlesPresent();
// Fills the window-context record for the main window and returns it.
const GlesWindowContextRecord& GlesWindowContext();
void GlesDestroyWindowContext();
