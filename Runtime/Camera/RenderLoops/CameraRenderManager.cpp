#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/StereoRender.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/VR/IVRDevice.h"

namespace
{
float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

void RenderCameraOfStack(Camera& camera, CameraStackRenderingState& state)
{
    RenderManager::SetCurrentCamera(&camera, &state);
    state.SetCurrentCamera(&camera);
    if (camera.IsAspectImplicit())
        camera.ResetAspect();
    camera.UpdateVelocity(FrameDeltaTime());
    const IVRDevice* device = GetIVRDeviceInterface();
    if (camera.IsStereoEnabled() && device != nullptr && device->IsActive())
    {
        if (device->IsRenderingEnabled())
        {
            DefaultPerformEyeRenderFunction perform;
            StereoRender(camera, 0, kCullEvenWhenDisabled | kCullLightsAndShadows, &perform);
        }
        return;
    }
    const std::string& tag = camera.GetReplacementTag();
    const std::int32_t tagId = tag.empty() ? 0 : ShaderTagNameToId(basic_string(tag.c_str()));
    SceneCullingOutput culling;
    CullCamera(camera, camera.GetReplacementShader(), tagId, culling);
    RenderCulledCamera(camera, culling, 0);
    camera.GetIntermediateRenderers().ClearFrom(0);
}
} // namespace

bool ResolveStackIntermediate(RenderTexture* intermediate, RenderTexture* finalTarget)
{
    if (intermediate == nullptr || intermediate == finalTarget)
        return false;
    Material* copy = GetBlitCopyMaterial(false);
    if (copy == nullptr)
        return false;
    PassContext context;
    if (const PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(context, *global);
    BlitWithMaterial(context, intermediate, finalTarget, 0, *copy, -1,
                     kBlitBindTarget | kBlitSetMainTexture, -1, Vector2f(1.0f, 1.0f),
                     Vector2f(0.0f, 0.0f));
    return true;
}

void ResolveStackTarget(const CameraStackRenderingState& state)
{
    if (state.targetType == kStackTargetIntermediate && state.intermediate != nullptr &&
        !state.finalTargetWritten)
        ResolveStackIntermediate(state.intermediate, state.properties.targetTexture);
    const bool eyeIntermediates = state.targetType == kStackTargetStereoIntermediate ||
                                  state.targetType == kStackTargetStereoTextureArray;
    if (!eyeIntermediates && state.targetType != kStackTargetStereoEyeTextures)
        return;
    IVRDevice* device = GetIVRDeviceInterface();
    if (device == nullptr)
        return;
    if (eyeIntermediates)
    {
        // Only the eyes the cameras rendered: an eye's intermediate may exist untouched.
        RenderTexture* left = device->GetEyeTexture(0);
        RenderTexture* right = device->GetEyeTexture(1);
        const bool mirror = state.lastCamera != nullptr && state.lastCamera->GetStereoMirrorMode();
        const int eyes = state.lastCamera != nullptr ? state.lastCamera->GetTargetEye() : 3;
        if (mirror || (eyes & 1) != 0)
            ResolveStackIntermediate(state.eyeIntermediates[0], left);
        if (right != left && !mirror && (eyes & 2) != 0)
            ResolveStackIntermediate(state.eyeIntermediates[1], right);
    }
    if (state.lastCamera != nullptr)
        device->AfterStereoCamera(*state.lastCamera);
}

void CameraRenderManager::RenderStack(const CameraStack& stack, bool lastOfFrame)
{
    CameraStackRenderingState state;
    state.InitFromStack(stack, lastOfFrame);
    for (Camera* camera : stack.cameras)
    {
        // A callback of an earlier camera may have disabled this one.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        RenderCameraOfStack(*camera, state);
        ++m_RenderedCameras;
    }
    ResolveStackTarget(state);
    RenderManager::SetCurrentCamera(nullptr, nullptr);
    state.ReleaseTemporaries();
}

void CameraRenderManager::RenderStacks(const std::vector<CameraStack>& stacks,
                                       bool lastListOfFrame)
{
    for (std::size_t i = 0; i < stacks.size(); ++i)
        RenderStack(stacks[i], lastListOfFrame && i + 1 == stacks.size());
}

void CameraRenderManager::RenderOffscreenCameras()
{
    // A copy: camera callbacks may add or remove cameras while the list renders.
    const std::vector<Camera*> cameras = GetOffscreenCameras();
    std::vector<CameraStack> stacks;
    FindCameraStacks(cameras, stacks);
    RenderStacks(stacks, false);
}

void CameraRenderManager::RenderOnscreenCameras(int display)
{
    std::vector<Camera*> cameras;
    for (Camera* camera : GetOnscreenCameras())
        if (camera->GetTargetDisplay() == display)
            cameras.push_back(camera);
    std::vector<CameraStack> stacks;
    FindCameraStacks(cameras, stacks);
    RenderStacks(stacks, true);
    // The main display's cameras are the frame's last: the renderers added for this frame only
    // have been drawn by every camera that sees them.
    if (display == 0)
        GetSceneIntermediateRenderers().ClearFrom(0);
}

void CameraRenderManager::NotifyCamerasNotRendered()
{
    // Nothing drew this frame: the previous-frame matrices follow the cameras all the same, so
    // that motion vectors do not jump when rendering resumes.
    for (const std::vector<Camera*>* list : {&GetOffscreenCameras(), &GetOnscreenCameras()})
        for (Camera* camera : *list)
            camera->UpdateVelocity(FrameDeltaTime());
}

void CameraRenderManager::UpdateForScreenSize()
{
    for (Camera* camera : GetOnscreenCameras())
        if (camera->IsAspectImplicit())
            camera->ResetAspect();
}
