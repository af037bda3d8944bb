#pragma once

#include <cstdint>

class Camera;
struct Rectf;
class SceneCullingOutput;

// What a stereo render does with each eye once it is culled and its matrices are set.
class PerformEyeRenderFunction
{
public:
    virtual ~PerformEyeRenderFunction() = default;
    virtual void operator()(Camera* camera, SceneCullingOutput* culling, std::uint32_t flags) = 0;
};

// Renders the eye through the camera's render loop; nothing without a camera or culling.
class DefaultPerformEyeRenderFunction final : public PerformEyeRenderFunction
{
public:
    void operator()(Camera* camera, SceneCullingOutput* culling, std::uint32_t flags) override;
};

// Renders a stereo camera once per targeted eye with the stereo device's per-eye view and
// projection (eye 0 only in mirror mode), culling both eyes at once when the camera uses
// combined culling. The eye being rendered is the current camera stack's eye. The camera's
// matrices, viewport and aspect come back afterwards; without an active stereo device nothing
// is rendered and the camera is left as it was.
void StereoRender(Camera& camera, std::uint32_t renderFlags, std::uint32_t cullFlags,
                  PerformEyeRenderFunction* perform);

// Before a loop draws an eye: the stereo device masks what its lenses hide, given the camera's
// normalized viewport. Nothing without a stereo device.
void DrawStereoOcclusionMesh(const Rectf& normalizedViewport);
