#pragma once

class Camera;
struct PassContext;

// What a camera draws over its scene, for camera rendering to call.

// After "OnPostRender": the glows in front of the camera, then the lens flares when its game
// object has an enabled flare layer. The time step is the frame's (1 while the world is not
// playing), the fog density 0 without fog.
void RenderCameraHalosAndFlares(const Camera& camera, bool replacementShader, float timeStep,
                                float fogDensity, PassContext& context);
// After the final image filters: the GUI elements, when the camera's game object has an
// enabled GUI layer.
void RenderCameraGUILayer(const Camera& camera, PassContext& context);
