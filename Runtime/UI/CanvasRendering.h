#pragma once

class Material;

#include <vector>

class Camera;

namespace UI
{
// The canvas module's frame hooks and overlay drawing.
namespace CanvasRendering
{
// Creates the canvas manager and fills the frame hooks; the shutdown undoes both.
void StartModule();
void StopModule();

// Fits every root canvas to its screen or camera (without moving camera canvases).
void RefitRootCanvases();
// Moves camera canvases in front of their cameras.
void PlaceCameraCanvases();
// Lets scripts prepare their canvases, then rebuilds what changed.
void UpdateAllCanvases();
// Draws the screen-overlay canvases of the display, after its cameras.
void DrawOverlays(int display);
// Camera and world canvases into the cameras' own renderer lists, one renderer per batch group:
// world canvases to every enabled and active camera of the list, camera canvases to their
// camera only.
void EmitToCameraList(const std::vector<Camera*>& cameras);
// The same for one camera rendered on demand, enabled or not.
void EmitToCamera(Camera& camera);
// Releases the geometry of every live canvas (device resources are being released).
void ReleaseAllGeometry();
} // namespace CanvasRendering

class Canvas;
void DrawOverlayTree(Canvas& canvas);

// The two default UI materials, made on first request and kept for the run.
Material* GetDefaultCanvasMaterial();
Material* GetETC1SupportedCanvasMaterial();
// Forgets the cached materials (for runs that destroy every object).
void ForgetDefaultCanvasMaterials();
} // namespace UI
