#pragma once

#include "Runtime/Camera/RenderManager.h"

#include <cstdint>
#include <vector>

class Camera;
class CameraStackRenderingState;
struct CameraStack;

// The frame's camera renders: every off-screen camera, then the on-screen cameras of each
// display, in depth order. Cameras that draw one after another into the same place share a
// camera stack; each camera is culled and rendered inside its stack, and a stack that drew
// into an intermediate texture copies it into its final target after its last camera.
class CameraRenderManager : public RenderManager
{
public:
    void RenderOffscreenCameras() override;
    void RenderOnscreenCameras(int display) override;
    void NotifyCamerasNotRendered() override;
    void UpdateForScreenSize() override;

    // Cameras rendered since the manager was made (each camera render counts once).
    std::uint64_t GetRenderedCameraCount() const { return m_RenderedCameras; }

private:
    void RenderStacks(const std::vector<CameraStack>& stacks, bool lastListOfFrame);
    void RenderStack(const CameraStack& stack, bool lastOfFrame);

    std::uint64_t m_RenderedCameras = 0;
};

// Copies a stack's intermediate image into its final target (null: the back buffer) with the
// plain blit copy; false when there is nothing to copy or the copy material is missing.
bool ResolveStackIntermediate(RenderTexture* intermediate, RenderTexture* finalTarget);
// The same for a stack whose cameras drew into its intermediate; nothing for other stacks.
void ResolveStackTarget(const CameraStackRenderingState& state);
