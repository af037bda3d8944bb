#pragma once

// The player's own rendering share of a frame: open a graphics frame, draw the cameras of the
// main display and its overlays, close the frame and present the back buffer when it is due.
// Main thread only. Without a graphics device nothing is rendered or presented.

// Renders the frame; with presentNow it is closed and presented at once.
void RenderFrame(bool presentNow);
// The per-display overlay pass (the immediate-mode GUI's repaint), written without the
// linear-to-sRGB conversion.
void RenderDisplayOverlays(int display);
// Presents the back buffer and marks the frame presented.
void PresentFrame();
// canStartResult as the device's CanStartFrame gave it: 1 presents, 0 presents only when a
// present was requested, anything else presents nothing. The request is cleared in any case.
void PresentIfDue(int canStartResult);
// The end-of-frame delayed calls, then (with runHook) the VR end-of-frame hook.
void EndOfFrameCalls(bool runHook);

// Hooks 115 and 116 take the display index. Their table entries hold the function under the
// table's plain type; these write and call it under its own.
using DisplayRenderHook = void (*)(int display);
void SetDisplayRenderHook(int hook, DisplayRenderHook function);

// The render hooks, each skipped when empty.
void InvokeCanvasPrepareHooks();
void InvokeCanvasGeometryHooks();
void InvokeDisplayCanvasHook(int display);
void InvokeDisplayGuiHook(int display);
// Temporary render textures unused for 15 frames go, then the font cache is trimmed.
void TrimTemporaryRenderTextures();

// The frame-step bodies of the player loop that lead here.
// Present step: rendering and not batch mode; closes an open device frame first.
void PresentStep();
// Late present: a frame still open is presented when the device cannot start the next one.
void LatePresent();
// After a requested resolution was applied, the next present step presents for sure.
void ApplyRequestedResolutionStep();
