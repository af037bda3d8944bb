#include "Runtime/Camera/RenderLoops/CameraRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraOverlays.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorSpaceConversion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>

EngineMessageId kOnPreRender("OnPreRender", kMessageScriptsMayReceive, nullptr);
EngineMessageId kOnPostRender("OnPostRender", kMessageScriptsMayReceive, nullptr);

namespace
{
SkyboxDrawFunction& SkyboxSlot()
{
    static SkyboxDrawFunction function = nullptr;
    return function;
}

bool LinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsInstance();
    return settings != nullptr && settings->ColorSpace() == 1;
}

void Send(Camera& camera, const EngineMessageId& message)
{
    MessageData data;
    if (GameObject* gameObject = camera.GetGameObject())
        gameObject->SendMessageToComponents(message, data);
}

Rectf CurrentTargetRect(const Camera& camera)
{
    const RenderTexture* current = camera.GetCurrentTargetTexture();
    if (current == nullptr || current == camera.GetTargetTexture())
        return camera.ComputePixelViewport();
    return Rectf{0, 0, float(current->DataWidth()), float(current->DataHeight())};
}

bool IsFloatFormat(int format)
{
    switch (format)
    {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14: case 15: case 22:
        return true;
    default:
        return false;
    }
}

// What flares fade by: the frame's time step while the world plays, else a whole step.
float FrameTimeStep()
{
    const TimeManager* time = GetTimeManagerInstance();
    return IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0f;
}

// Where the current stack lets the camera's filters read and write.
ImageFilterStackTargets StackTargetsFor(const Camera& camera, CameraStackRenderingState& stack)
{
    ImageFilterStackTargets targets;
    targets.finalTargetForced = stack.GetFinalTarget(true);
    targets.finalTarget = stack.GetFinalTarget(false);
    targets.targetForCamera = stack.GetTargetForCamera();
    targets.destination = stack.properties.stereo ? targets.finalTarget : camera.GetTargetTexture();
    targets.firstCameraIsLast = stack.firstCamera == stack.lastCamera;
    if (stack.firstCamera != nullptr)
        targets.firstCameraPixelRect =
            RectToPixelRectRounded(stack.firstCamera->ComputePixelViewport());
    return targets;
}

const ImageFilterList* FilterListOf(Camera& camera, bool opaqueOnly)
{
    const ImageFilterLists* lists = camera.GetRenderLoopState().GetImageFilters();
    if (lists == nullptr)
        return nullptr;
    return opaqueOnly ? &lists->opaque : &lists->final;
}

float SceneFogDensity()
{
    const RenderSettings* settings = GetRenderSettingsInstance();
    return settings != nullptr && settings->m_Fog != 0 ? settings->m_FogDensity : 0.0f;
}
} // namespace

CameraRenderingParams GetRenderingParams(const Camera& camera)
{
    return {camera.GetWorldToCameraMatrix(), camera.GetProjectionMatrix(), camera.GetPosition()};
}

void InvokeCameraEvent(Camera& camera, int event, RenderNodeQueue* nodeQueue)
{
    camera.InvokeRenderEventCallbacks(event);
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    RenderLoopState state;
    state.nodeQueue = nodeQueue;
    camera.GetRenderEvents().ExecuteEvent(event, -1, *device, state);
}

void InvokeLoopCameraEvent(const RenderLoopContext& context, int event)
{
    InvokeCameraEvent(*context.camera, event, context.commandBufferNodeQueue);
}

void GammaToLinearClearColor(const float in[4], float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = GammaToLinearSpace(in[i]);
    out[3] = in[3];
}

void ClearCameraTarget(Camera& camera, bool onlyColour)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const bool skybox = SkyboxSlot() != nullptr;
    std::uint32_t type = camera.GetClearFlags();
    const ColorRGBA& background = camera.GetBackgroundColor();
    float colour[4] = {background.r, background.g, background.b, background.a};
    if (skybox && type == kCameraClearSkybox)
        colour[0] = colour[1] = colour[2] = colour[3] = 0.0f;
    else if (LinearColorSpace())
        GammaToLinearClearColor(colour, colour);
    std::uint32_t bits = 0;
    switch (type)
    {
    case kCameraClearSkybox:
        bits = skybox ? 6u : 7u;
        break;
    case kCameraClearSolidColor:
        bits = 7u;
        break;
    case kCameraClearDepth:
        bits = 6u;
        break;
    default:
        return;
    }
    if (onlyColour)
        bits &= 1u;
    if (bits == 0)
        return;
    const RectInt rect = RectToPixelRectRounded(CurrentTargetRect(camera));
    device->SetScissorRectOn(rect);
    device->ClearTarget(bits, colour, 1.0f, 0);
    device->SetScissorOff();
}

void SetSkyboxDrawFunction(SkyboxDrawFunction function)
{
    SkyboxSlot() = function;
}

void RenderCameraSkybox(Camera& camera)
{
    if (camera.GetClearFlags() != kCameraClearSkybox || SkyboxSlot() == nullptr)
        return;
    InvokeCameraEvent(camera, kCameraEventBeforeSkybox);
    SkyboxSlot()(camera);
    InvokeCameraEvent(camera, kCameraEventAfterSkybox);
}

void ClearWithSkyboxFor(bool clearDepth, Camera& camera)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || SkyboxSlot() == nullptr)
        return;
    SetupCameraRender(camera, 0);
    if (clearDepth)
    {
        const float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device->ClearTarget(kGfxClearDepth | kGfxClearStencil, colour, 1.0f, 0);
    }
    SkyboxSlot()(camera);
}

void SetCameraShaderProps(const Camera& camera, const CameraRenderingParams& params)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    values.SetVectorParam(kShaderVecWorldSpaceCameraPos,
                          Vector4f(params.position.x, params.position.y, params.position.z, 0));
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f worldToCamera = flip * params.worldToCamera;
    Matrix4x4f cameraToWorld;
    if (!worldToCamera.InvertAffine(cameraToWorld))
        cameraToWorld.SetIdentity();
    values.SetMatrixParam(kShaderMatWorldToCamera, worldToCamera);
    values.SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld);
    Plane planes[6];
    ExtractFrustumPlanes(params.projection * params.worldToCamera, planes);
    for (int i = 0; i < 6; ++i)
        values.SetVectorParam(kShaderVecCameraWorldClipPlanes0 + i,
                              Vector4f(planes[i].m_Normal.x, planes[i].m_Normal.y,
                                       planes[i].m_Normal.z, planes[i].m_Distance));
    const float nearPlane = camera.GetProjectionNear();
    const float farPlane = camera.GetProjectionFar();
    values.SetVectorParam(kShaderVecProjectionParams,
                          Vector4f(1.0f, nearPlane, farPlane, farPlane != 0 ? 1.0f / farPlane : 1.0f));
    const Rectf viewport = camera.ComputePixelViewport();
    const float w = viewport.width;
    const float h = viewport.height;
    values.SetVectorParam(kShaderVecScreenParams,
                          Vector4f(w, h, w != 0 ? 1 + 1 / w : 1, h != 0 ? 1 + 1 / h : 1));
    const float r = nearPlane != 0 ? farPlane / nearPlane : farPlane;
    values.SetVectorParam(kShaderVecZBufferParams,
                          Vector4f(1 - r, r, farPlane != 0 ? (1 - r) / farPlane : 0,
                                   farPlane != 0 ? r / farPlane : 0));
    const Matrix4x4f& m = params.projection;
    const bool ortho = m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
    values.SetVectorParam(kShaderVecOrthoParams,
                          Vector4f(camera.GetOrthographicSize() * camera.GetAspect(),
                                   camera.GetOrthographicSize(), 0, ortho ? 1.0f : 0.0f));
    values.SetMatrixParam(kShaderMatCameraProjection, params.projection);
    Matrix4x4f inverseProjection;
    if (!params.projection.InvertFull(inverseProjection))
        inverseProjection.SetIdentity();
    values.SetMatrixParam(kShaderMatCameraInvProjection, inverseProjection);
}

void SetupCameraRender(Camera& camera, std::uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const RenderTexture* current = camera.GetCurrentTargetTexture();
    camera.SetRendersToFloatTarget(current != nullptr && IsFloatFormat(current->GetColorFormat()));
    if ((flags & kRenderSetViewport) != 0)
    {
        RenderTexture::BindAsRenderTarget(camera.GetCurrentTargetTexture(), 0, -1, 0, 0);
        device->SetViewportRect(RectToPixelRectRounded(CurrentTargetRect(camera)));
    }
    const CameraRenderingParams params = GetRenderingParams(camera);
    device->StoreProjectionMatrix(params.projection);
    device->StoreViewMatrix(params.worldToCamera);
    SetCameraShaderProps(camera, params);
}

void RunImageFilterStep(Camera& camera, bool opaqueOnly)
{
    InvokeCameraEvent(camera, opaqueOnly ? kCameraEventBeforeImageEffectsOpaque
                                         : kCameraEventBeforeImageEffects);
    const ImageFilterList* filters = FilterListOf(camera, opaqueOnly);
    CameraStackRenderingState* stack = RenderManager::GetCurrentStackState();
    if (filters != nullptr && !filters->empty() && stack != nullptr)
    {
        PassContext context;
        if (const PassContext* global = PassContext::GetGlobal())
            PassContext::CopyFrom(context, *global);
        const ImageFilterStackTargets targets = StackTargetsFor(camera, *stack);
        RenderTexture* next = opaqueOnly
                                  ? ImageFilters::RenderOpaqueImageFilters(context, *filters, targets)
                                  : ImageFilters::RenderImageFilters(context, *filters, targets);
        if (!opaqueOnly && targets.finalTarget != targets.finalTargetForced)
            stack->finalTargetWritten = true;
        camera.SetCurrentTargetTexture(next);
        SetupCameraRender(camera, kRenderSetViewport);
    }
    InvokeCameraEvent(camera, opaqueOnly ? kCameraEventAfterImageEffectsOpaque
                                         : kCameraEventAfterImageEffects);
}

bool RenderCulledCamera(Camera& camera, SceneCullingOutput& culling, std::uint32_t flags)
{
    if (!camera.IsValidToRender() || !culling.culled)
        return false;
    if (camera.IsRendering())
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. "
                            "Create a copy of the camera (Camera.CopyFrom) if you wish to do this.",
                            camera.GetInstanceID());
        return false;
    }
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    camera.SetIsRendering(true);
    if ((flags & kRenderSkipScriptCallbacks) == 0)
    {
        RenderTexture* before = camera.GetCurrentTargetTexture();
        Send(camera, kOnPreRender);
        FireCameraScriptEvent(camera, CameraScriptEvent::kPreRender);
        if (camera.GetCurrentTargetTexture() != before)
            SetupCameraRender(camera, kRenderSetViewport);
    }
    if (!camera.IsValidToRender())
    {
        WarningStringObject("After executing OnPreRender callback Camera is no longer valid to "
                            "render.",
                            camera.GetInstanceID());
        camera.SetIsRendering(false);
        return false;
    }
    SharedRendererScene& scene = culling.BuildSharedRendererScene();
    if (CameraStackRenderingState* stack = RenderManager::GetCurrentStackState())
    {
        stack->SetCurrentCamera(&camera);
        camera.SetCurrentTargetTexture(stack->GetTargetForCamera());
    }
    else
    {
        camera.SetCurrentTargetTexture(camera.GetTargetTexture());
    }
    SetupCameraRender(camera, flags | kRenderSetViewport);
    CameraRenderLoopState& state = camera.GetRenderLoopState();
    PrepareRenderLoopContext(camera, scene, state);
    RunCameraRenderLoop(state, culling.renderingPath, culling, false);
    if ((flags & kRenderSkipScriptCallbacks) == 0)
    {
        Send(camera, kOnPostRender);
        FireCameraScriptEvent(camera, CameraScriptEvent::kPostRender);
    }
    PassContext overlay;
    if (const PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(overlay, *global);
    if (camera.GetEnabled() || (flags & kRenderEvenWhenDisabled) != 0)
    {
        RenderCameraHalosAndFlares(camera, culling.replacementShader != nullptr, FrameTimeStep(),
                                   SceneFogDensity(), overlay);
        RunImageFilterStep(camera, false);
    }
    // The GUI elements go over the scene, into the camera's own target.
    if ((flags & kRenderSkipScriptCallbacks) == 0)
        RenderCameraGUILayer(camera, overlay);
    camera.SetCurrentTargetTexture(camera.GetTargetTexture());
    camera.SetIsRendering(false);
    if (camera.GetEnabled() || (flags & kRenderEvenWhenDisabled) != 0)
        InvokeCameraEvent(camera, kCameraEventAfterEverything);
    culling.ReleaseJobResults();
    CleanupShadowedLightEvents(culling.lights);
    camera.GetRenderEvents().CleanupAfterExecution();
    ReleaseRenderLoopContext(state);
    return true;
}

void StandaloneRenderCamera(Camera& camera, std::uint32_t flags, Shader* replacement,
                            const std::string& replacementTag)
{
    if (camera.IsStandaloneRendering())
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    camera.SetIsStandaloneRendering(true);
    DeviceMatrixBackup backup;
    if ((flags & kRenderKeepDeviceState) == 0)
        backup.Save(*device);
    {
        ScopedCameraStack stack(camera);
        if (camera.IsAspectImplicit())
            camera.ResetAspect();
        SceneCullingOutput culling;
        const std::int32_t tagId =
            replacementTag.empty() ? 0 : ShaderTagNameToId(basic_string(replacementTag.c_str()));
        CullCamera(camera, replacement, tagId, culling);
        const bool opened = !device->IsInsideFrame();
        if (opened)
            device->OpenFrame();
        if (device->IsDeviceUsable())
        {
            camera.UpdateVelocity(0);
            RenderCulledCamera(camera, culling,
                               flags | kRenderEvenWhenDisabled |
                                   (replacement != nullptr ? kRenderSkipScriptCallbacks : 0u));
            ResolveStackTarget(stack.State());
        }
        camera.GetIntermediateRenderers().ClearFrom(0);
        if (opened)
            device->CloseFrame();
    }
    backup.Restore();
    camera.SetIsStandaloneRendering(false);
}
