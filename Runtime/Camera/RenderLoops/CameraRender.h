#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <string>

class Camera;
class RenderLoopContext;
class RenderNodeQueue;
class SceneCullingOutput;
class Shader;
class Material;
struct PassContext;

// The numbered points of a camera render at which attached work runs.
enum CameraEvent : int
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventCount = 23,
};

// Bits of the render flags passed down one camera render.
enum CameraRenderFlags : std::uint32_t
{
    kRenderEvenWhenDisabled = 1u << 0,
    kRenderSetViewport = 1u << 2,
    kRenderKeepDeviceState = 1u << 4,
    kRenderSkipScriptCallbacks = 1u << 6,
};

// What the camera set-up loads: its view, projection and position.
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};
CameraRenderingParams GetRenderingParams(const Camera& camera);

// Runs the camera's native callbacks registered for the event, then every command buffer
// attached to it; what those buffers hold is released after the camera has rendered. The
// renderer nodes the buffers make go into nodeQueue, or without one live as long as their
// execution.
void InvokeCameraEvent(Camera& camera, int event, RenderNodeQueue* nodeQueue = nullptr);
// An event inside a render loop: the nodes go into the snapshot's command-buffer node queue.
void InvokeLoopCameraEvent(const RenderLoopContext& context, int event);

// Clears the camera's part of its current target as its clear flags say (the background colour
// converted to linear in a linear project); onlyColour keeps depth and stencil.
void ClearCameraTarget(Camera& camera, bool onlyColour);
// The colour a camera clears with: the background converted from gamma space when linear.
void GammaToLinearClearColor(const float in[4], float out[4]);
// The skybox drawing installed by the lighting code; clear flags 1 only.
using SkyboxDrawFunction = void (*)(Camera& camera);
void SetSkyboxDrawFunction(SkyboxDrawFunction function);
void RenderCameraSkybox(Camera& camera);
// Draws the skybox into the current target from the camera's matrices when a skybox drawing is
// installed, clearing depth and stencil first when asked; without one nothing happens.
void ClearWithSkyboxFor(bool clearDepth, Camera& camera);

// Binds the camera's current target, sets the viewport (flags bit 2), loads the matrices and the
// camera's built-in shader values.
void SetupCameraRender(Camera& camera, std::uint32_t flags);
// The camera's built-in shader values on the device.
void SetCameraShaderProps(const Camera& camera, const CameraRenderingParams& params);

// Renders a culled camera through its render loop. false when it did not render (not valid, not
// culled, already rendering).
// Runs the camera's image filters of one list (the opaque one after its opaque objects, else
// the final one) between the events around them; the camera then renders into the target the
// filters leave it.
void RunImageFilterStep(Camera& camera, bool opaqueOnly);

bool RenderCulledCamera(Camera& camera, SceneCullingOutput& culling, std::uint32_t flags);
// A camera rendered on its own (scripts, probes): culls, renders, restores what it changed.
void StandaloneRenderCamera(Camera& camera, std::uint32_t flags, Shader* replacement,
                            const std::string& replacementTag);
