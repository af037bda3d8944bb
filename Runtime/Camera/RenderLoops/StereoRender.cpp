#include "Runtime/Camera/RenderLoops/StereoRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/VR/IVRDevice.h"

namespace
{
constexpr int kLeftEyeBit = 1;
constexpr int kRightEyeBit = 2;

// The camera's view and projection with whether they were implicit, its normalized viewport
// and aspect, put back after the eyes.
class CameraMatricesBackup
{
public:
    explicit CameraMatricesBackup(Camera& camera)
        : m_Camera(camera), m_View(camera.GetWorldToCameraMatrix()),
          m_Projection(camera.GetProjectionMatrix()), m_ImplicitView(camera.IsViewImplicit()),
          m_ImplicitProjection(camera.IsProjectionImplicit()),
          m_Viewport(camera.GetNormalizedViewportRect()), m_Aspect(camera.GetAspect()),
          m_ImplicitAspect(camera.IsAspectImplicit())
    {
    }

    void Restore()
    {
        if (m_ImplicitView)
            m_Camera.ResetWorldToCameraMatrix();
        else
            m_Camera.SetWorldToCameraMatrix(m_View);
        if (m_ImplicitProjection)
            m_Camera.ResetProjectionMatrix();
        else
            m_Camera.SetProjectionMatrix(m_Projection);
        m_Camera.SetNormalizedViewportRect(m_Viewport);
        if (m_ImplicitAspect)
            m_Camera.ResetAspect();
        else
            m_Camera.SetAspect(m_Aspect);
    }

private:
    Camera& m_Camera;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    bool m_ImplicitView;
    bool m_ImplicitProjection;
    Rectf m_Viewport;
    float m_Aspect;
    bool m_ImplicitAspect;
};

struct EyeRange
{
    int first;
    int last;
};

EyeRange EyesToRender(const Camera& camera)
{
    if (camera.GetStereoMirrorMode())
        return {0, 0};
    const int mask = camera.GetTargetEye();
    const int first = (mask & kLeftEyeBit) != 0 ? 0 : 1;
    const int last = (mask & kRightEyeBit) != 0 ? 1 : 0;
    return {first, last};
}

void UseEyeMatrices(Camera& camera, int eye)
{
    const Matrix4x4f view = camera.GetStereoViewMatrix(eye);
    const Matrix4x4f projection = camera.GetStereoProjectionMatrix(eye);
    camera.SetWorldToCameraMatrix(view);
    camera.SetProjectionMatrix(projection);
}

void Cull(Camera& camera, std::uint32_t flags, SceneCullingOutput& output)
{
    CullRequest request;
    request.camera = &camera;
    request.flags = flags;
    CullWithParameters(camera, request, output);
}
} // namespace

void DefaultPerformEyeRenderFunction::operator()(Camera* camera, SceneCullingOutput* culling,
                                                 std::uint32_t flags)
{
    if (camera != nullptr && culling != nullptr)
        RenderCulledCamera(*camera, *culling, flags);
}

void DrawStereoOcclusionMesh(const Rectf& normalizedViewport)
{
    if (IVRDevice* device = GetIVRDeviceInterface())
        device->DrawOcclusionMesh(normalizedViewport);
}

void StereoRender(Camera& camera, std::uint32_t renderFlags, std::uint32_t cullFlags,
                  PerformEyeRenderFunction* perform)
{
    if (perform == nullptr)
        return;
    camera.SetInStereoRender(true);
    CameraMatricesBackup backup(camera);
    IVRDevice* device = GetIVRDeviceInterface();
    const EyeRange eyes = EyesToRender(camera);
    if (device != nullptr && device->IsActive() && eyes.first <= eyes.last)
    {
        camera.SetAspect(device->GetEyeAspect(camera.GetNormalizedViewportRect(), eyes.first));
        const bool combined = camera.UsesCombinedStereoCulling();
        device->BeginStereoCamera(camera, combined);
        SceneCullingOutput cullings[2];
        if (combined)
        {
            Matrix4x4f view;
            Matrix4x4f projection;
            float separation = 0.0f;
            device->GetStereoCullingParameters(camera, view, projection, separation);
            camera.SetWorldToCameraMatrix(view);
            camera.SetProjectionMatrix(projection);
            Cull(camera, cullFlags | kCullStereoCombined, cullings[0]);
        }
        else
        {
            camera.SetInStereoRender(false);
            for (int eye = eyes.first; eye <= eyes.last; ++eye)
            {
                UseEyeMatrices(camera, eye);
                Cull(camera, cullFlags, cullings[eye]);
            }
        }
        camera.UpdateVelocity(0);
        CameraStackRenderingState* stack = RenderManager::GetCurrentStackState();
        for (int eye = eyes.first; eye <= eyes.last; ++eye)
        {
            device->BeginEye(camera, eye);
            if (stack != nullptr)
                stack->SetEyeIndex(eye);
            UseEyeMatrices(camera, eye);
            (*perform)(&camera, &cullings[combined ? 0 : eye], renderFlags);
            device->EndEye(camera, eye);
        }
    }
    camera.SetInStereoRender(false);
    camera.GetIntermediateRenderers().ClearFrom(0);
    camera.SetCurrentTargetTexture(camera.GetTargetTexture());
    backup.Restore();
}
