#pragma once

struct RenderSurfaceBase;

// What the app shell's Metal display surfaces do for the Metal back end. The shell installs
// them once at launch, before any device exists; the back end calls them on the thread that
// drives it (the render thread behind the threaded client), so the shell's per-frame work runs
// in order with the frame's commands. Any left null does nothing; without a main render surface
// the back end draws into its own layer.
struct MetalDisplayServices
{
    // Frame start: each display surface takes its next drawable.
    void (*startFrame)() = nullptr;
    // Frame end: each display surface schedules its drawable's presentation on the back end's
    // command buffer, then lets the drawable go.
    void (*presentFrame)() = nullptr;
    // The main display's engine colour and depth surfaces; null while it has none.
    void (*mainRenderSurfaces)(RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
};
void SetMetalDisplayServices(const MetalDisplayServices& services);
const MetalDisplayServices& GetMetalDisplayServices();
