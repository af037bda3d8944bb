#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsSettings.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

TypeRecord Camera::s_TypeRecord;

namespace
{
std::vector<Camera*>& CameraList()
{
    static std::vector<Camera*> cameras;
    return cameras;
}

const ColorRGBA kDefaultBackground(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
} // namespace

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_RenderLoopState(new CameraRenderLoopState()),
      m_IntermediateRenderers(new IntermediateRendererList()),
      m_RenderEvents(new RenderEventsContext())
{
    m_RenderEvents->Init(kCameraEventCount);
    m_WorldToCamera.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldToClip.SetIdentity();
    m_SkyboxProjection.SetIdentity();
    for (int eye = 0; eye < 2; ++eye)
    {
        m_StereoView[eye].SetIdentity();
        m_StereoProjection[eye].SetIdentity();
    }
    m_CullingMatrix.SetIdentity();
    m_NonJitteredProjection.SetIdentity();
    m_PreviousViewProjection.SetIdentity();
    ResetToDefaults();
    CameraList().push_back(this);
    m_Listed = true;
}

void Camera::LeaveCameraList()
{
    std::vector<Camera*>& cameras = CameraList();
    auto found = std::find(cameras.begin(), cameras.end(), this);
    if (found != cameras.end())
    {
        *found = cameras.back();
        cameras.pop_back();
    }
    m_Listed = false;
}

Camera::~Camera()
{
    if (m_Listed)
        LeaveCameraList();
    if (RenderManager::GetCurrentCamera() == this)
        RenderManager::SetCurrentCamera(nullptr);
    delete m_RenderEvents;
    delete m_IntermediateRenderers;
    delete m_RenderLoopState;
}

const std::vector<Camera*>& Camera::AllCameras()
{
    return CameraList();
}

void Camera::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_ClearFlags = kCameraClearSkybox;
    m_BackgroundColor = kDefaultBackground;
    m_NormalizedViewportRect = Rectf{0, 0, 1, 1};
    m_Depth = 0;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderingPathUseGraphicsSettings;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_SavedFieldOfView = -1.0f;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_Aspect = 1.0f;
    if (const GraphicsSettings* settings = GetGraphicsSettings())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    m_UseGraphicsSettingsSort = true;
    m_DirtyView = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySkybox = true;
}

void Camera::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    MarkProjectionDirty();
}

void Camera::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0 && m_Registered)
        ReRegister();
    m_DirtyView = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySkybox = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::RegisterWithManager()
{
    if (RenderManager* manager = GetRenderManagerPointer())
        manager->AddCamera(*this);
    m_Registered = true;
    if (m_ImplicitAspect)
        ResetAspect();
    RecordPosition();
    m_PreviousViewProjection = GetProjectionMatrix() * GetWorldToCameraMatrix();
}

void Camera::UnregisterFromManager()
{
    m_IntermediateRenderers->ClearFrom(0);
    if (RenderManager* manager = GetRenderManagerPointer())
        manager->RemoveCamera(*this);
    m_Registered = false;
}

void Camera::ReleaseBeforeDestroy()
{
    if (m_Registered)
        UnregisterFromManager();
    if (RenderTexture* target = GetTargetTexture())
        target->ReleaseSurfaces();
    m_IntermediateRenderers->ClearFrom(0);
    m_RenderEventCallbacks.clear();
    // A destroyed camera may be freed later on the deletion worker: it leaves the list of
    // cameras now, so that nothing released after it (its target texture) still finds it.
    if (m_Listed)
        LeaveCameraList();
    Behaviour::ReleaseBeforeDestroy();
}

void Camera::ReRegister()
{
    RenderManager* manager = GetRenderManagerPointer();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(*this);
    manager->AddCamera(*this);
}

void Camera::RecordPosition()
{
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f();
}

void Camera::UpdateVelocity(float deltaTime)
{
    const Vector3f position = GetPosition();
    m_Velocity = deltaTime > 0 ? (position - m_LastPosition) / deltaTime : Vector3f();
    m_LastPosition = position;
}

void Camera::MarkProjectionDirty()
{
    m_DirtyProjection = m_DirtyWorldToClip = m_DirtySkybox = true;
}

void Camera::MarkViewDirty()
{
    m_DirtyView = m_DirtyWorldToClip = true;
}

void Camera::SetNearClipPlane(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFarClipPlane(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetFieldOfView(float degrees)
{
    if (VRControlsFieldOfView())
    {
        WarningStringObject("Cannot set field of view on this camera while VR is enabled.",
                            GetInstanceID());
        return;
    }
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf viewport = ComputePixelViewport();
    m_Aspect = viewport.height == 0 ? 1.0f : viewport.width / viewport.height;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewportRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    const GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled() && m_Registered)
        ReRegister();
}

void Camera::SetDepthTextureMode(std::uint32_t mode)
{
    if ((mode & kDepthTextureMotionVectors) != 0 && (mode & kDepthTextureDepth) == 0)
    {
        mode |= kDepthTextureDepth;
        WarningStringObject("Motion vectors require depth texture. Adding this flag to depthTexureMode",
                            GetInstanceID());
    }
    m_DepthTextureMode = mode;
}

void Camera::SetTransparencySortMode(int mode)
{
    m_TransparencySortMode = mode;
    m_UseGraphicsSettingsSort = false;
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

Shader* Camera::GetReplacementShader() const
{
    return PPtr<Shader>(m_ReplacementShaderId).Get();
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShaderId = shader != nullptr ? shader->GetInstanceID() : 0;
    m_ReplacementTag = tag;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return PPtr<RenderTexture>(m_TargetTextureId).Get();
}

bool Camera::RendersOnScreen() const
{
    return m_TargetTextureId == 0 && m_TargetBufferOwners[0] == nullptr;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* colour = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        if (!texture->IsCreated())
            texture->Create();
        colour = texture->ColorSurface();
        depth = texture->DepthSurface();
    }
    else if (GfxDevice* device = GetGfxDevicePointer())
    {
        colour = device->BackBufferColorSurface();
        depth = device->BackBufferDepthSurface();
    }
    RenderTexture* owners[1] = {texture};
    UpdateTargetBuffers(texture, &colour, 1, depth, owners);
    m_ExplicitTargetBuffers = false;
}

void Camera::SetTargetBuffers(RenderSurfaceBase* const* colour, int count, RenderSurfaceBase* depth,
                              RenderTexture* const* owners)
{
    UpdateTargetBuffers(nullptr, colour, std::clamp(count, 0, kMaxColorTargets), depth, owners);
    m_ExplicitTargetBuffers = true;
}

void Camera::UpdateTargetBuffers(RenderTexture* texture, RenderSurfaceBase* const* colour,
                                 int count, RenderSurfaceBase* depth,
                                 RenderTexture* const* owners)
{
    const std::int32_t textureId = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureId == m_TargetTextureId)
    {
        bool unchanged = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; unchanged && i < count; ++i)
            unchanged = colour[i] == m_TargetColorBuffers[i];
        if (texture != nullptr || unchanged)
            return;
    }
    const bool wasOnScreen = RendersOnScreen();
    const bool isCurrent = m_Registered && RenderManager::GetCurrentCamera() == this;

    m_TargetTextureId = textureId;
    m_CurrentTargetTexture = texture;
    for (int i = 0; i < kMaxColorTargets; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colour[i] : nullptr;
        m_TargetBufferOwners[i] = i < count && owners != nullptr ? owners[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    if (m_ImplicitAspect)
        ResetAspect();

    if (!m_Registered)
        return;
    if (!isCurrent || wasOnScreen || RendersOnScreen())
        ReRegister();
    else if (RenderManager* manager = GetRenderManagerPointer())
        manager->SetCurrentStackTarget(texture);
}

void Camera::OnRenderSurfaceRelease(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    for (Camera* camera : CameraList())
    {
        bool uses = camera->m_TargetDepthBuffer == surface;
        for (int i = 0; i < camera->m_TargetColorBufferCount; ++i)
            uses = uses || camera->m_TargetColorBuffers[i] == surface;
        RenderTexture* target = camera->GetTargetTexture();
        if (target != nullptr &&
            (target->ColorSurface() == surface || target->DepthSurface() == surface))
            uses = true;
        if (!uses)
            continue;
        if (camera->m_ExplicitTargetBuffers && target == nullptr && camera->GetEnabled())
            ErrorStringObject("Releasing render texture whose render buffer is set as Camera's "
                              "target buffer with Camera.SetTargetBuffers!",
                              camera->GetInstanceID());
        camera->m_TargetColorBuffers[0] = nullptr;
        camera->m_TargetDepthBuffer = nullptr;
        camera->m_TargetColorBufferCount = 1;
        if (camera->m_CurrentTargetTexture != nullptr &&
            (camera->m_CurrentTargetTexture->ColorSurface() == surface ||
             camera->m_CurrentTargetTexture->DepthSurface() == surface))
            camera->m_CurrentTargetTexture = nullptr;
    }
}

void Camera::OnRenderTextureRelease(const RenderTexture& texture)
{
    const std::int32_t id = texture.GetInstanceID();
    // Copied: re-registration inside SetTargetTexture never changes the list, but stay safe.
    const std::vector<Camera*> cameras = CameraList();
    for (Camera* camera : cameras)
    {
        if (camera->m_CurrentTargetTexture == &texture)
            camera->m_CurrentTargetTexture = nullptr;
        if (id == 0 || camera->m_TargetTextureId != id)
            continue;
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!",
                              camera->GetInstanceID());
    }
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = GetGameObject() != nullptr
                               ? static_cast<Transform*>(GetGameObject()->QueryTransform())
                               : nullptr;
    const Transform* source = other.GetGameObject() != nullptr
                                  ? static_cast<Transform*>(other.GetGameObject()->QueryTransform())
                                  : nullptr;
    if (transform != nullptr && source != nullptr)
    {
        transform->SetLocalScale(source->LocalScale());
        transform->SetWorldPosition(source->WorldPosition());
        transform->SetWorldRotation(NormalizeSafe(source->WorldRotation()));
        GetGameObject()->SetLayer(other.GetGameObject()->GetLayer());
    }
    m_WorldToCamera = other.m_WorldToCamera;
    m_Projection = other.m_Projection;
    m_WorldToClip = other.m_WorldToClip;
    m_SkyboxProjection = other.m_SkyboxProjection;
    for (int eye = 0; eye < 2; ++eye)
    {
        m_StereoView[eye] = other.m_StereoView[eye];
        m_StereoProjection[eye] = other.m_StereoProjection[eye];
    }
    m_CullingMatrix = other.m_CullingMatrix;
    m_NonJitteredProjection = other.m_NonJitteredProjection;
    m_HasNonJitteredProjection = other.m_HasNonJitteredProjection;
    m_FieldOfView = other.m_FieldOfView;
    m_SavedFieldOfView = other.m_SavedFieldOfView;

    m_TargetTextureId = other.m_TargetTextureId;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    std::copy(std::begin(other.m_TargetColorBuffers), std::end(other.m_TargetColorBuffers),
              m_TargetColorBuffers);
    std::copy(std::begin(other.m_TargetBufferOwners), std::end(other.m_TargetBufferOwners),
              m_TargetBufferOwners);
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_ExplicitTargetBuffers = other.m_ExplicitTargetBuffers;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_ReplacementShaderId = other.m_ReplacementShaderId;
    m_ReplacementTag = other.m_ReplacementTag;
    m_ClearFlags = other.m_ClearFlags;
    m_BackgroundColor = other.m_BackgroundColor;
    m_NormalizedViewportRect = other.m_NormalizedViewportRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_Orthographic = other.m_Orthographic;
    m_OrthographicSize = other.m_OrthographicSize;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(std::begin(other.m_LayerCullDistances), std::end(other.m_LayerCullDistances),
              m_LayerCullDistances);
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_Aspect = other.m_Aspect;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_TransparencySortAxis = other.m_TransparencySortAxis;
    m_UseGraphicsSettingsSort = other.m_UseGraphicsSettingsSort;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_DirtyView = other.m_DirtyView;
    m_DirtyProjection = other.m_DirtyProjection;
    m_DirtyWorldToClip = other.m_DirtyWorldToClip;
    m_DirtySkybox = other.m_DirtySkybox;
    m_ImplicitView = other.m_ImplicitView;
    m_ImplicitProjection = other.m_ImplicitProjection;
    m_ImplicitSkybox = other.m_ImplicitSkybox;
    m_ImplicitCulling = other.m_ImplicitCulling;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_HDR = other.m_HDR;
    m_AllowMSAA = other.m_AllowMSAA;
    m_ForceIntoRT = other.m_ForceIntoRT;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_ClearStencilAfterLighting = other.m_ClearStencilAfterLighting;
    m_CameraType = other.m_CameraType;
    if (m_Registered)
        ReRegister();
}

void Camera::AddRenderEventCallback(RenderEventCallback callback, void* user, int event)
{
    for (const RenderEventCallbackEntry& entry : m_RenderEventCallbacks)
        if (entry.callback == callback && entry.user == user && entry.event == event)
            return;
    m_RenderEventCallbacks.push_back({callback, user, event});
}

void Camera::RemoveRenderEventCallback(RenderEventCallback callback, void* user, int event)
{
    for (auto it = m_RenderEventCallbacks.begin(); it != m_RenderEventCallbacks.end(); ++it)
    {
        if (it->callback == callback && it->user == user && it->event == event)
        {
            m_RenderEventCallbacks.erase(it);
            return;
        }
    }
}

void Camera::InvokeRenderEventCallbacks(int event)
{
    // A callback may remove itself; walk a copy.
    const std::vector<RenderEventCallbackEntry> entries = m_RenderEventCallbacks;
    for (const RenderEventCallbackEntry& entry : entries)
        if (entry.event == event)
            entry.callback(*this, entry.user);
}

int Camera::DefaultRenderTextureFormat() const
{
    const GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return 0;
    return m_HDR ? device->GetDefaultHdrRenderTextureFormat()
                 : device->GetDefaultRenderTextureFormat();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewportRect;
    if (!(v.width > 1e-5f && v.height > 1e-5f))
        return false;
    if (!(v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f && v.y + v.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderingPathUseGraphicsSettings)
    {
        const GraphicsSettings* settings = GetGraphicsSettings();
        const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0,
                                    GraphicsSettings::kTierCount - 1);
        path = settings != nullptr ? settings->GetTierSettings(tier).renderingPath
                                   : kRenderingPathForward;
    }
    if (path == kRenderingPathLegacyDeferred || path == kRenderingPathDeferred)
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        const bool oblique = projection[2] != 0.0f || projection[6] != 0.0f;
        const bool supported = GetGraphicsCaps().maxMRTs >= 4;
        if (!supported || m_Orthographic || oblique)
            path = kRenderingPathForward;
    }
    return path;
}
